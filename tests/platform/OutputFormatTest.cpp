// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The output format rule driven with awkward source values, and every choice it makes taken
// through the real encoder and AVI muxer and read back.
#include "platform/engine/OutputFormat.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "platform/engine/AviWriter.h"
#include "platform/engine/VideoEncoder.h"

namespace {

using namespace veltrano::platform::engine;
using veltrano::test::readMovie;
using veltrano::test::ScratchFolder;

// Stands for a fraction that is not there; in the exact field it selects the comparison with
// nearestTo.
constexpr AVRational kNone{0, 0};
// Time bases: the length of one tick in seconds, in which the durations below are counted.
constexpr AVRational k90kHz{1, 90000};
constexpr AVRational k600Hz{1, 600};

// The timing lists the average rate, the nominal rate, the number of frames, the duration in ticks
// and the time base.
struct RateCase {
    const char *name;
    SourceTiming timing;
    AVRational exact;     // the rate expected exactly; {0, 0}: the nearest fitting fraction
    double nearestTo = 0; // ... of this rate
};

// Lets a failing test print the case by its name instead of its raw bytes.
std::ostream &operator<<(std::ostream &out, const RateCase &c) {
    return out << c.name;
}

// Both the rule's own test and the encoder test run through this table. A rate very close to a
// common one snaps to it: 2997001/100000 is 29.97001 and becomes 30000/1001. One that is about 1%
// away, such as 29.65, is kept. Counting frames works as in 300 frames over 900900 ticks of
// 1/90000 second: 10.01 seconds, so 29.97 a second.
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

// Whatever the source claims, the result must be a positive fraction whose two terms stay within
// 65000.
TEST_P(OutputFrameRateTest, FitsTheEncoderAndFollowsTheSource) {
    const RateCase &c = GetParam();
    const AVRational rate = outputFrameRate(c.timing);
    EXPECT_GE(rate.num, 1);
    EXPECT_LE(rate.num, 65000); // what the Xvid encoder stores as it is
    EXPECT_GE(rate.den, 1);
    EXPECT_LE(rate.den, 65000);
    // A zero denominator means the source's fraction has terms too large to keep, so only its
    // value is compared.
    if (c.exact.den != 0) {
        EXPECT_EQ(rate.num, c.exact.num);
        EXPECT_EQ(rate.den, c.exact.den);
    } else {
        // The quotient makes the tolerance relative: one part in a million, or about 0.00003
        // frames a second at 30.
        EXPECT_NEAR(av_q2d(rate) / c.nearestTo, 1.0, 1e-6) << rate.num << "/" << rate.den;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFrameRateTest, testing::ValuesIn(kRateCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Odd sides go up, so 1 becomes 2 and never 0. Zero and negative sides both mean no size. Sides
// beyond an int stop at 2147483646, the highest even int.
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

// The limits are tested from both sides: 2 and 8190 are taken, 0 and 8192 are refused. Each
// refusal has to name the side at fault or the missing size.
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
        const EngineError error = chooseVideoSettings(c.width, c.height, {25, 1}, settings);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.reason == nullptr) {
            EXPECT_FALSE(error.failed()) << error.reason;
            EXPECT_EQ(settings.width, c.width);
            EXPECT_EQ(settings.height, c.height);
        } else {
            EXPECT_EQ(error.code, paramErr);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and the table may leave out the end of a reason.
            EXPECT_EQ(error.reason.rfind(c.reason, 0), 0u) << error.reason;
        }
    }
}

TEST(VideoSettingsTest, KeyFramesAboutEveryTwoSecondsAndABitRateFloor) {
    const struct {
        AVRational rate;
        // Two seconds of frames, rounded to a whole number: 30000/1001 * 2 = 59.94 gives 60, and
        // 15/2 * 2 gives 15.
        int keyFrameInterval;
    } cases[] = {{{1, 1}, 2}, {{15, 2}, 15}, {{30000, 1001}, 60}, {{240, 1}, 480}};
    for (const auto &c : cases) {
        VideoSettings settings;
        ASSERT_FALSE(chooseVideoSettings(176, 144, c.rate, settings).failed());
        EXPECT_EQ(settings.keyFrameInterval, c.keyFrameInterval) << av_q2d(c.rate);
        // The time base is the rate turned over, so one tick is one frame and frames can be
        // numbered 0, 1, 2.
        EXPECT_EQ(settings.timeBase.num, c.rate.den);
        EXPECT_EQ(settings.timeBase.den, c.rate.num);
        EXPECT_GE(settings.bitRate, 64000);
    }
    VideoSettings small;
    VideoSettings large;
    ASSERT_FALSE(chooseVideoSettings(176, 144, {30, 1}, small).failed());
    ASSERT_FALSE(chooseVideoSettings(1920, 1080, {30, 1}, large).failed());
    // The large picture has 2073600 / 25344 = 81.8 times the pixels; asking for only 50 times the
    // bit rate leaves room for a rule that is not strictly proportional.
    EXPECT_GT(large.bitRate, 50 * small.bitRate); // it grows with the pixels a second
}

// Rates are held between 8000 and 192000 Hz and channels between 1 and 2. A rate of zero or less
// means no sound at all, so the channels become 0 too, while a bad channel count with a good rate
// gives mono.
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
    // Format and size must be set before the buffer is requested, because they decide how much is
    // allocated. The result is null if that fails.
    FramePtr picture = makeFrame();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        return nullptr;
    }
    for (int plane = 0; plane < 3; ++plane) {
        // In this format the two colour planes have half the rows of the brightness plane, rounded
        // up so that an odd height keeps its last row.
        const int rows = plane == 0 ? height : (height + 1) / 2;
        // Whole lines are filled, padding included. 128 is the middle value, which in the colour
        // planes means no colour.
        std::fill_n(picture->data[plane], static_cast<std::size_t>(rows) * picture->linesize[plane],
                    std::uint8_t{128});
    }
    return picture;
}

// Writes `frames` pictures with the rule's settings into an AVI at `path`.
EngineError writeClip(const std::string &path, const VideoSettings &settings, int frames,
                      const AudioFormat &audio = {}) {
    // The encoder is opened before the writer, which takes the stream's description from the
    // encoder's context. The first error ends the work and is returned.
    EngineError error;
    auto encoder = VideoEncoder::open(settings, error);
    if (error.failed()) {
        return error;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto writer = AviWriter::open(fd, &encoder->context(), audio, {}, error);
    // Called for each packet the encoder gives out. The time base is passed along because packet
    // times are counted in the encoder's units.
    const VideoEncoder::PacketSink sink = [&](AVPacket &packet) {
        return writer->writeVideo(packet, encoder->context().time_base);
    };
    FramePtr picture = greyPicture(settings.width, settings.height);
    // One pass more than there are pictures: with 3 frames, ticks 0 to 2 encode a picture and tick
    // 3 passes null, which makes the encoder give out what it still holds.
    for (int tick = 0; !error.failed() && tick <= frames; ++tick) {
        // Tick 0 always forces a key frame, so even the shortest clip starts with one.
        const auto key = tick % settings.keyFrameInterval == 0
                             ? VideoEncoder::KeyFrame::forced
                             : VideoEncoder::KeyFrame::whereChosen;
        error = encoder->encode(tick < frames ? picture.get() : nullptr, tick, key, sink);
    }
    // The file is completed only if every picture was encoded and written.
    if (!error.failed()) {
        error = writer->finish();
    }
    ::close(fd);
    return error;
}

class EncoderTakesTheRuleTest : public testing::TestWithParam<RateCase> {};

// Takes each rate the rule chooses through the encoder and the muxer, which shows that the rule's
// limits agree with what they accept.
TEST_P(EncoderTakesTheRuleTest, EveryChosenRateOpensTheEncoderAndReadsBack) {
    ScratchFolder folder;
    const AVRational rate = outputFrameRate(GetParam().timing);
    VideoSettings settings;
    ASSERT_FALSE(chooseVideoSettings(176, 144, rate, settings).failed());
    const std::string path = folder.file("rate.avi");
    const EngineError error = writeClip(path, settings, 3);
    ASSERT_FALSE(error.failed()) << error.reason;
    const auto facts = readMovie(path);
    EXPECT_EQ(facts.video.frames, 3);
    // The tolerance is far tighter than in the rule's own test, because the chosen fraction must
    // come back from the file unchanged.
    EXPECT_NEAR(facts.video.frameRate, av_q2d(rate), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncoderTakesTheRuleTest, testing::ValuesIn(kRateCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

// The smallest and largest sides are combined with the fastest rate the rule gives, 240. The sound
// formats come from the rule as well: 7350 Hz with 6 channels becomes 8000 Hz stereo. Only
// pictures are written, so the sound track has a format but no data.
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
        ASSERT_FALSE(chooseVideoSettings(c.width, c.height, {240, 1}, settings).failed());
        // The same name serves every case, since writeClip empties an existing file when it opens
        // it.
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
    ASSERT_FALSE(chooseVideoSettings(176, 144, {30, 1}, settings).failed());
    // Set after the choice to get past the rule: the numerator 614657 is well above the 65000 the
    // encoder keeps as it is.
    settings.frameRate = {614657, 20728};
    // The time base is changed along with the rate, so that the two still agree and the size of
    // the fraction is the only cause of the refusal.
    settings.timeBase = av_inv_q(settings.frameRate);
    EngineError error;
    EXPECT_EQ(VideoEncoder::open(settings, error), nullptr);
    EXPECT_EQ(error.code, paramErr);
    // The whole text is compared, so the size, the rate and the cause in brackets are all part of
    // what is promised.
    EXPECT_EQ(error.reason, "the MPEG-4 encoder refused a 176 x 144 picture at 614657/20728 "
                            "frames a second (it changed the rate to its own)");
}

} // namespace
