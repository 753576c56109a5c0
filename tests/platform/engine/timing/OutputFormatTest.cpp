// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The output format rule driven with awkward source values, and every choice it makes taken
// through the real encoder and AVI muxer and read back.
#include "platform/engine/timing/OutputFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/PlatformTestSupport.h"
#include "platform/engine/encode/VideoEncoder.h"
#include "platform/engine/output/AviWriter.h"
#include "platform/engine/timing/FrameGrid.h"

namespace {

using namespace veltrano::platform::engine;
using veltrano::test::readMovie;
using veltrano::test::ScratchFolder;

constexpr AVRational kNone{0, 0};

VideoTiming constantTiming(AVRational rate) {
    return {rate, 0, av_q2d(rate)};
}
constexpr AVRational k90kHz{1, 90000};
constexpr AVRational k600Hz{1, 600};

struct RateCase {
    const char *name;
    SourceTiming timing;
    AVRational exact;     // the rate expected exactly; {0, 0}: the nearest fitting fraction
    double nearestTo = 0; // ... of this rate
};

std::ostream &operator<<(std::ostream &out, const RateCase &c) {
    return out << c.name;
}

const RateCase kRateCases[] = {
    // The clip the encoder refused: a 90 kHz average of 29.65 is kept as such, not snapped.
    {"PhoneClock90kHz", {{614657, 20728}, {30, 1}, 0, 0, k90kHz}, kNone, 614657.0 / 20728},
    {"PhoneClock600Hz", {{72000, 2417}, {30, 1}, 120, 2417, k600Hz}, kNone, 72000.0 / 2417},
    {"HugeTerms", {{2147483647, 72000000}, {0, 0}, 0, 0, k90kHz}, kNone, 2147483647.0 / 72000000},
    {"ExactNtsc", {{30000, 1001}, {30000, 1001}, 0, 0, k90kHz}, {30000, 1001}},
    {"NearNtscSnaps", {{2997001, 100000}, {30, 1}, 0, 0, k90kHz}, {30000, 1001}},
    {"NearThirtySnaps", {{2999, 100}, {30, 1}, 0, 0, k600Hz}, {30, 1}},
    {"NearTwelveAndAHalfSnaps", {{12501, 1000}, {0, 0}, 0, 0, k600Hz}, {25, 2}},
    {"SevenAndAHalf", {{15, 2}, {15, 2}, 0, 0, k600Hz}, {15, 2}},
    {"HighSpeed", {{240, 1}, {240, 1}, 0, 0, k600Hz}, {240, 1}},
    {"FasterThanTheGrid", {{960, 1}, {960, 1}, 0, 0, k600Hz}, {240, 1}},
    // No usable average: the frame count over the duration, then the nominal rate.
    {"NoAverageCountsFrames", {{0, 0}, {90000, 1}, 300, 900900, k90kHz}, {30000, 1001}},
    {"AverageOneOverZero", {{1, 0}, {15, 1}, 0, 0, k600Hz}, {15, 1}},
    {"AbsurdAverage", {{90000, 1}, {30, 1}, 0, 0, k90kHz}, {30, 1}},
    {"NegativeAverage", {{-30, 1}, {24, 1}, 0, 0, k90kHz}, {24, 1}},
    {"CountWithoutTimeBase", {{0, 0}, {0, 0}, 300, 900, {0, 0}}, {25, 1}},
    {"CountOverflows",
     {{0, 0}, {0, 0}, std::numeric_limits<std::int64_t>::max(), 1, k90kHz},
     {25, 1}},
    // Nothing usable: the default.
    {"Nothing", {}, {25, 1}},
    {"SinglePicture", {{1, 5}, {1, 5}, 1, 450000, k90kHz}, {25, 1}},
    {"SlowerThanOneFrameASecond", {{1, 2}, {1, 2}, 4, 4800, k600Hz}, {25, 1}},
    {"NegativeEverywhere", {{-1, 1}, {30, -1}, -5, -100, {1, -90000}}, {25, 1}},
};

class OutputFrameRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(OutputFrameRateTest, FitsTheEncoderAndFollowsTheSource) {
    const RateCase &c = GetParam();
    const AVRational rate = outputFrameRate(c.timing);
    EXPECT_GE(rate.num, 1);
    EXPECT_LE(rate.num, 65000); // what the Xvid encoder stores as it is
    EXPECT_GE(rate.den, 1);
    EXPECT_LE(rate.den, 65000);
    if (c.exact.den != 0) {
        EXPECT_EQ(rate.num, c.exact.num);
        EXPECT_EQ(rate.den, c.exact.den);
    } else {
        EXPECT_NEAR(av_q2d(rate) / c.nearestTo, 1.0, 1e-6) << rate.num << "/" << rate.den;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFrameRateTest, testing::ValuesIn(kRateCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Picture times on a clock of `clock` Hz: each interval in turn (in ticks), over and over,
// `count` pictures; the last one shown for the last interval.
PictureTimes timesOf(int clock, std::vector<std::int64_t> intervals, int count) {
    PictureTimes pictures{{1, clock}, {}, 0};
    std::int64_t time = 0;
    for (int index = 0; index < count; ++index) {
        pictures.times.push_back(time);
        time += intervals[static_cast<std::size_t>(index) % intervals.size()];
    }
    pictures.end = time;
    return pictures;
}

// Times rounded to a clock of `clock` Hz from exact ones `step` seconds apart times each factor.
PictureTimes roundedTimes(int clock, double step, std::vector<double> factors, int count) {
    PictureTimes pictures{{1, clock}, {}, 0};
    double time = 0;
    for (int index = 0; index < count; ++index) {
        pictures.times.push_back(std::llround(time * clock));
        time += step * factors[static_cast<std::size_t>(index) % factors.size()];
    }
    pictures.end = std::llround(time * clock);
    return pictures;
}

// How many of the pictures the grid of `timing` keeps, laid over them as the export lays it.
std::size_t keptPictures(const PictureTimes &pictures, const VideoTiming &timing) {
    FrameGrid grid(timing.frameRate, timing.gridOffset);
    std::size_t kept = 0;
    for (const std::int64_t time : pictures.times) {
        std::optional<GridSpan> previous;
        kept += grid.place(av_rescale_q(time, pictures.timeBase, {1, 1000000}), previous);
    }
    return kept;
}

// The largest distance, in output frames, between a picture's time and its tick's on the
// source's clock (the grid's ticks lie the offset off the export's).
double largestMisplacement(const PictureTimes &pictures, const VideoTiming &timing) {
    const FrameGrid grid(timing.frameRate, timing.gridOffset);
    const FrameGrid unshifted(timing.frameRate);
    const std::int64_t offset =
        timing.gridOffset - unshifted.timeOf(unshifted.tickOf(timing.gridOffset));
    const double frame = 1e6 / av_q2d(timing.frameRate);
    double largest = 0;
    for (const std::int64_t time : pictures.times) {
        const std::int64_t micros = av_rescale_q(time, pictures.timeBase, {1, 1000000});
        const auto apart = static_cast<double>(grid.timeOf(grid.tickOf(micros)) + offset - micros);
        largest = std::max(largest, std::abs(apart) / frame);
    }
    return largest;
}

struct TimesCase {
    const char *name;
    PictureTimes pictures;
    AVRational rate;
    double pictureRate;
};

std::ostream &operator<<(std::ostream &out, const TimesCase &c) {
    return out << c.name;
}

const TimesCase kTimesCases[] = {
    // Constant sources keep their rate exactly.
    {"ExactlyOneASecond", timesOf(16384, {16384}, 87), {1, 1}, 1.0},
    {"PhoneRateOfItsOwn", timesOf(8333, {1000}, 1796), {8333, 1000}, 8.333},
    {"NtscOn90kHz", timesOf(90000, {3003}, 300), {30000, 1001}, 30000.0 / 1001},
    // A clock of one tick a frame (AVI's), with an empty chunk for a repeated picture.
    {"OneTickAFrame",
     [] {
         PictureTimes pictures = timesOf(1, {1}, 120);
         pictures.timeBase = {1000, 8333};
         pictures.times.erase(pictures.times.begin() + 7);
         return pictures;
     }(),
     {8333, 1000},
     119 / (120 / 8.333)},
    {"NtscOn600Hz", roundedTimes(600, 1001.0 / 30000, {1}, 300), {30000, 1001}, 30000.0 / 1001},
    {"FifteenOn1000Hz", roundedTimes(1000, 1.0 / 15, {1}, 150), {15, 1}, 15.0},
    // Pictures skipped under load keep the capture grid, not the average (1180/79 and the like).
    {"SkippedOn1000Hz",
     roundedTimes(1000, 1.0 / 15, {1, 2, 1, 1, 5, 1, 1, 1, 2, 1}, 160),
     {15, 1},
     15.0 / 1.6},
    {"SkippedOn90kHz", timesOf(90000, {6000, 12000, 30000, 6000, 6000}, 100), {15, 1}, 15.0 / 2},
    {"FifteenThenThirty",
     [] {
         PictureTimes pictures = roundedTimes(1000, 1.0 / 30, {2}, 30);
         for (int index = 1; index <= 60; ++index) {
             pictures.times.push_back(2000 + std::llround(index * 1000.0 / 30));
         }
         pictures.end = 2000 + std::llround(61 * 1000.0 / 30);
         return pictures;
     }(),
     {30, 1},
     90 / (2.0 + 61 / 30.0)},
    {"ThirtyWithOneMissing",
     [] {
         PictureTimes pictures = timesOf(90000, {3000}, 90);
         pictures.times.erase(pictures.times.begin() + 45);
         return pictures;
     }(),
     {30, 1},
     89.0 / 3},
    // Jitter around 29.65 a second on the half steps, on a clock that rounds them: the simplest
    // fraction of the grid, not the clock's (35520/599).
    {"HalfStepsOn600Hz",
     roundedTimes(600, 1 / 59.3, {1, 3, 2, 2, 4, 1, 1, 2}, 600),
     {593, 10},
     59.3 / 2},
    // A grid slower than one frame a second is taken whole times.
    {"OneEveryTwoSeconds", timesOf(600, {1200}, 10), {1, 1}, 0.5},
    // No grid (29.65 a second, each interval 1 to 3 % off): the lowest common rate that keeps
    // nearly all.
    {"Jittery90kHz",
     roundedTimes(90000, 20728.0 / 614657, {0.98, 1.03, 1.0, 0.99, 1.01}, 900),
     {30000, 1001},
     0},
    // Pictures closer than the fastest grid: its rate.
    {"FasterThanTheGrid", timesOf(90000, {90}, 500), {240, 1}, 1000},
    // Times in any order (reordered pictures), and the same time twice, count once each.
    {"OutOfOrder",
     [] {
         PictureTimes pictures = timesOf(90000, {6000}, 30);
         std::reverse(pictures.times.begin(), pictures.times.end());
         pictures.times.push_back(pictures.times.front());
         return pictures;
     }(),
     {15, 1},
     15.0},
};

class TimesRateTest : public testing::TestWithParam<TimesCase> {};

TEST_P(TimesRateTest, TheGridCarriesEveryPictureAtItsTime) {
    const TimesCase &c = GetParam();
    const VideoTiming timing = chooseVideoTiming({}, c.pictures);
    EXPECT_EQ(timing.frameRate.num, c.rate.num);
    EXPECT_EQ(timing.frameRate.den, c.rate.den);
    PictureTimes distinct = c.pictures;
    std::sort(distinct.times.begin(), distinct.times.end());
    distinct.times.erase(std::unique(distinct.times.begin(), distinct.times.end()),
                         distinct.times.end());
    if (av_q2d(c.rate) < 240) {
        EXPECT_GE(keptPictures(distinct, timing), 0.99 * distinct.times.size());
        EXPECT_LE(largestMisplacement(distinct, timing), 0.5 + 1e-6);
    }
    if (c.pictureRate > 0) {
        EXPECT_NEAR(timing.pictureRate / c.pictureRate, 1.0, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimesRateTest, testing::ValuesIn(kTimesCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(TimesRateTest, WithoutTimesTheAveragesDecideAndOnePictureGetsTheDefault) {
    const SourceTiming averages{{15, 1}, {15, 1}, 30, 2 * 90000, k90kHz};
    const VideoTiming fromAverages = chooseVideoTiming(averages, {k90kHz, {}, 0});
    EXPECT_EQ(fromAverages.frameRate.num, 15);
    EXPECT_EQ(fromAverages.frameRate.den, 1);
    const VideoTiming single = chooseVideoTiming(averages, {k90kHz, {4500}, 9000});
    EXPECT_EQ(single.frameRate.num, 25);
    EXPECT_EQ(single.frameRate.den, 1);
}

// A finer grid costs no bits: the encoder's budget for each picture it is given stays what a
// picture shown is worth, so the bytes follow the pictures, not the ticks.
TEST(VideoSettingsTest, TheBudgetOfAPictureDoesNotDependOnTheGrid) {
    VideoSettings coarse;
    VideoSettings fine;
    ASSERT_FALSE(chooseVideoSettings(352, 288, {{10, 1}, 0, 10.0}, coarse).failed());
    ASSERT_FALSE(chooseVideoSettings(352, 288, {{30, 1}, 0, 10.0}, fine).failed());
    EXPECT_NEAR(static_cast<double>(fine.bitRate) / 30, static_cast<double>(coarse.bitRate) / 10,
                1.0);
    EXPECT_EQ(fine.keyFrameInterval, coarse.keyFrameInterval); // two seconds of pictures
    EXPECT_EQ(fine.keyFrameInterval, 20);
}

TEST(EvenSideTest, RoundsToAnEvenSideAndKeepsNoSizeAsNone) {
    const struct {
        std::int64_t pixels;
        int side;
    } cases[] = {{0, 0},
                 {-4, 0},
                 {1, 2},
                 {2, 2},
                 {175, 176},
                 {174, 174},
                 {8190, 8190},
                 {std::int64_t{1} << 40, std::numeric_limits<int>::max() - 1},
                 {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max() - 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(evenSide(c.pixels), c.side) << c.pixels;
    }
}

TEST(VideoSettingsTest, RefusesSizesTheEncoderCannotTakeWithAReason) {
    const struct {
        int width;
        int height;
        const char *reason; // nullptr: taken
    } cases[] = {
        {2, 2, nullptr},
        {8190, 2, nullptr},
        {2, 8190, nullptr},
        {8192, 144, "the picture width 8192 is more than the MPEG-4 encoder takes (at most 8190)"},
        {176, 8192, "the picture height 8192 is more than"},
        {0, 144, "the picture has no size (0 x 144)"},
        {176, 0, "the picture has no size"},
    };
    for (const auto &c : cases) {
        VideoSettings settings;
        const EngineError error =
            chooseVideoSettings(c.width, c.height, constantTiming({25, 1}), settings);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.reason == nullptr) {
            EXPECT_FALSE(error.failed()) << error.reason;
            EXPECT_EQ(settings.width, c.width);
            EXPECT_EQ(settings.height, c.height);
        } else {
            EXPECT_EQ(error.code, paramErr);
            EXPECT_EQ(error.reason.rfind(c.reason, 0), 0u) << error.reason;
        }
    }
}

TEST(VideoSettingsTest, KeyFramesAboutEveryTwoSecondsAndABitRateFloor) {
    const struct {
        AVRational rate;
        int keyFrameInterval;
    } cases[] = {{{1, 1}, 2}, {{15, 2}, 15}, {{30000, 1001}, 60}, {{240, 1}, 480}};
    for (const auto &c : cases) {
        VideoSettings settings;
        ASSERT_FALSE(chooseVideoSettings(176, 144, constantTiming(c.rate), settings).failed());
        EXPECT_EQ(settings.keyFrameInterval, c.keyFrameInterval) << av_q2d(c.rate);
        EXPECT_EQ(settings.timeBase.num, c.rate.den);
        EXPECT_EQ(settings.timeBase.den, c.rate.num);
        EXPECT_GE(settings.bitRate, 64000);
    }
    VideoSettings small;
    VideoSettings large;
    ASSERT_FALSE(chooseVideoSettings(176, 144, constantTiming({30, 1}), small).failed());
    ASSERT_FALSE(chooseVideoSettings(1920, 1080, constantTiming({30, 1}), large).failed());
    EXPECT_GT(large.bitRate, 50 * small.bitRate); // it grows with the pixels a second
}

TEST(OutputAudioFormatTest, KeepsRatesAPlayerTakesAndMixesDownToStereo) {
    const struct {
        int rate;
        int channels;
        AudioFormat expected;
    } cases[] = {
        {8000, 1, {8000, 1}},   {22050, 2, {22050, 2}}, {44100, 6, {44100, 2}},
        {96000, 2, {96000, 2}}, {48000, 0, {48000, 1}}, {16000, -3, {16000, 1}},
        {7350, 1, {8000, 1}},   {1, 1, {8000, 1}},      {384000, 2, {192000, 2}},
        {0, 2, {0, 0}},         {-44100, 2, {0, 0}},
    };
    for (const auto &c : cases) {
        const AudioFormat format = outputAudioFormat(c.rate, c.channels);
        EXPECT_EQ(format.sampleRate, c.expected.sampleRate) << c.rate << " Hz";
        EXPECT_EQ(format.channels, c.expected.channels) << c.channels << " channels";
    }
}

// A grey picture of the encoder's size.
FramePtr greyPicture(int width, int height) {
    FramePtr picture = makeFrame();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        return nullptr;
    }
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? height : (height + 1) / 2;
        std::fill_n(picture->data[plane], static_cast<std::size_t>(rows) * picture->linesize[plane],
                    std::uint8_t{128});
    }
    return picture;
}

// Writes `frames` pictures with the rule's settings into an AVI at `path`.
EngineError writeClip(const std::string &path, const VideoSettings &settings, int frames,
                      const AudioFormat &audio = {}) {
    EngineError error;
    auto encoder = VideoEncoder::open(settings, error);
    if (error.failed()) {
        return error;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto writer = AviWriter::open(fd, &encoder->context(), audio, {}, error);
    const VideoEncoder::PacketSink sink = [&](AVPacket &packet) {
        return writer->writeVideo(packet, encoder->context().time_base);
    };
    FramePtr picture = greyPicture(settings.width, settings.height);
    for (int tick = 0; !error.failed() && tick <= frames; ++tick) {
        const auto key = tick % settings.keyFrameInterval == 0
                             ? VideoEncoder::KeyFrame::forced
                             : VideoEncoder::KeyFrame::whereChosen;
        error = encoder->encode(tick < frames ? picture.get() : nullptr, tick, key, sink);
    }
    if (!error.failed()) {
        error = writer->finish();
    }
    ::close(fd);
    return error;
}

class EncoderTakesTheRuleTest : public testing::TestWithParam<RateCase> {};

TEST_P(EncoderTakesTheRuleTest, EveryChosenRateOpensTheEncoderAndReadsBack) {
    ScratchFolder folder;
    const AVRational rate = outputFrameRate(GetParam().timing);
    VideoSettings settings;
    ASSERT_FALSE(chooseVideoSettings(176, 144, constantTiming(rate), settings).failed());
    const std::string path = folder.file("rate.avi");
    const EngineError error = writeClip(path, settings, 3);
    ASSERT_FALSE(error.failed()) << error.reason;
    const auto facts = readMovie(path);
    EXPECT_EQ(facts.video.frames, 3);
    EXPECT_NEAR(facts.video.frameRate, av_q2d(rate), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncoderTakesTheRuleTest, testing::ValuesIn(kRateCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(EncoderTakesTheRuleTest, ExtremeSizesAndSoundFormatsReadBack) {
    ScratchFolder folder;
    const struct {
        int width;
        int height;
        AudioFormat audio;
    } cases[] = {{2, 2, outputAudioFormat(7350, 6)},
                 {8190, 2, outputAudioFormat(384000, 2)},
                 {2, 8190, outputAudioFormat(44100, 1)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        VideoSettings settings;
        ASSERT_FALSE(
            chooseVideoSettings(c.width, c.height, constantTiming({240, 1}), settings).failed());
        const std::string path = folder.file("size.avi");
        const EngineError error = writeClip(path, settings, 2, c.audio);
        ASSERT_FALSE(error.failed()) << error.reason;
        const auto facts = readMovie(path);
        EXPECT_EQ(facts.video.width, c.width);
        EXPECT_EQ(facts.video.height, c.height);
        EXPECT_EQ(facts.audio.sampleRate, c.audio.sampleRate);
        EXPECT_EQ(facts.audio.channels, c.audio.channels);
    }
}

// What the rule prevents: the encoder's refusal, in the user's terms and with its cause.
TEST(EncoderTakesTheRuleTest, ARefusedRateIsNamedInTheReason) {
    VideoSettings settings;
    ASSERT_FALSE(chooseVideoSettings(176, 144, constantTiming({30, 1}), settings).failed());
    settings.frameRate = {614657, 20728};
    settings.timeBase = av_inv_q(settings.frameRate);
    EngineError error;
    EXPECT_EQ(VideoEncoder::open(settings, error), nullptr);
    EXPECT_EQ(error.code, paramErr);
    EXPECT_EQ(error.reason, "the MPEG-4 encoder refused a 176 x 144 picture at 614657/20728 "
                            "frames a second (it changed the rate to its own)");
}

} // namespace
