// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture the source shows reaches the AVI at its time: clips of each kind of timing phones
// write, converted and read back picture by picture by the frame number drawn in each.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "platform/MovieReport.h"

namespace {

using veltrano::clipgen::AudioCodec;
using veltrano::clipgen::ClipSpec;
using veltrano::clipgen::Container;
using veltrano::clipgen::FrameTiming;
using veltrano::clipgen::VideoCodec;
using namespace veltrano::platform;
using namespace veltrano::platform::test;
using namespace veltrano::test;

// A picture's frame number and when it is shown, in seconds.
using ShownPictures = std::vector<std::pair<int, double>>;

ShownPictures shownPictures(const std::string &path, const ClipSpec &spec) {
    ShownPictures shown;
    readPictures(path, [&](const Picture &picture, double seconds) {
        shown.emplace_back(drawnFrameNumber(picture, spec.width, spec.height), seconds);
        return true;
    });
    return shown;
}

struct TimingCase {
    const char *name;
    ClipSpec spec;
    int rateNum; // the output's rate; 0: the rule's choice, whatever it is
    int rateDen;
    double lostShare; // of the source's pictures at most
};

std::ostream &operator<<(std::ostream &out, const TimingCase &c) {
    return out << c.name;
}

ClipSpec timed(FrameTiming timing, int clock, int rateNum = 15, int rateDen = 1) {
    ClipSpec spec;
    spec.frameTiming = timing;
    spec.trackClock = clock;
    spec.frameRateNum = rateNum;
    spec.frameRateDen = rateDen;
    spec.seconds = 4.0;
    spec.audio = AudioCodec::AmrNb;
    return spec;
}

ClipSpec h263(ClipSpec spec) {
    spec.video = VideoCodec::H263;
    return spec;
}

ClipSpec trimmedAndHeld() {
    ClipSpec spec = timed(FrameTiming::Constant, 600);
    spec.video = VideoCodec::H264;
    spec.container = Container::Mp4;
    spec.audio = AudioCodec::Aac;
    spec.seconds = 2.07;
    spec.trimStart = 0.3;
    spec.trimEnd = 0.5;
    spec.lastPictureHold = 0.9; // 0.4 s of it within the edit
    return spec;
}

ClipSpec oneASecond() {
    ClipSpec spec = timed(FrameTiming::Constant, 16384, 1);
    spec.video = VideoCodec::H264;
    spec.encoderPreset = "medium"; // reordered pictures, as the phone's
    spec.audio = AudioCodec::Aac;
    spec.seconds = 8.0;
    return spec;
}

class PictureTimingTest : public testing::TestWithParam<TimingCase> {};

TEST_P(PictureTimingTest, EveryPictureIsShownAtItsTime) {
    const TimingCase &c = GetParam();
    ScratchFolder folder;
    const std::string source =
        makeClip(folder.file(std::string("source") + extensionOf(c.spec.container)), c.spec);
    ASSERT_FALSE(source.empty());
    const std::string output = source + ".AVI";
    resetMovieReport();
    ASSERT_EQ(convertMovie(source, output, 0, 0).exportError, noErr)
        << currentMovieReport().failureReason;
    const MovieFacts in = readMovie(source);
    const MovieFacts out = readMovie(output);
    if (c.rateNum != 0) {
        EXPECT_EQ(out.video.rateNum, c.rateNum);
        EXPECT_EQ(out.video.rateDen, c.rateDen);
    }
    const double frame = 1.0 / out.video.frameRate;
    // The last picture shown for its own time, no longer.
    EXPECT_NEAR(out.video.seconds, in.video.seconds, frame + 1e-6);

    std::map<int, double> due; // by frame number
    for (const auto &[number, seconds] : shownPictures(source, c.spec)) {
        due.emplace(number, seconds);
    }
    ASSERT_GT(due.size(), 1u);
    std::set<int> seen;
    constexpr double kSlack = 1.5e-3; // the track clocks' rounding
    for (const auto &[number, seconds] : shownPictures(output, c.spec)) {
        const auto time = due.find(number);
        ASSERT_NE(time, due.end()) << "picture " << number << " is none of the source's";
        EXPECT_TRUE(seen.insert(number).second) << "picture " << number << " is encoded twice";
        EXPECT_LE(std::abs(seconds - time->second), frame / 2 + kSlack)
            << "picture " << number << " due at " << time->second << " s is shown at " << seconds
            << " s";
    }
    EXPECT_GE(static_cast<double>(seen.size()),
              (1.0 - c.lostShare) * static_cast<double>(due.size()))
        << seen.size() << " of " << due.size() << " pictures";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTimingTest,
    testing::Values(
        // Phone encoders skip pictures under load: on the capture grid, not the average.
        TimingCase{"SkippedPicturesH263On1000Hz", h263(timed(FrameTiming::SkippedPictures, 1000)),
                   15, 1, 0},
        TimingCase{"SkippedPicturesMpeg4On90kHz", timed(FrameTiming::SkippedPictures, 90000), 15, 1,
                   0},
        TimingCase{"FifteenThenThirty", timed(FrameTiming::RateDoubles, 1000, 30), 30, 1, 0},
        TimingCase{"ThirtyWithOnePictureMissing", timed(FrameTiming::OnePictureMissing, 90000, 30),
                   30, 1, 0},
        TimingCase{"EditListTrimsAndHoldsTheLastPicture", trimmedAndHeld(), 15, 1, 0},
        TimingCase{"JitteryOn90kHz", h263(timed(FrameTiming::Jittery, 90000, 2965, 100)), 0, 1,
                   0.01},
        TimingCase{"JitteryOn600Hz", timed(FrameTiming::Jittery, 600, 2965, 100), 0, 1, 0.01},
        // Constant rates are kept exactly.
        TimingCase{"NtscOn90kHz", timed(FrameTiming::Constant, 90000, 30000, 1001), 30000, 1001, 0},
        TimingCase{"PhoneRateOfItsOwn", timed(FrameTiming::Constant, 8333, 8333, 1000), 8333, 1000,
                   0},
        TimingCase{"ExactlyOneASecond", oneASecond(), 1, 1, 0}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// The AVI muxer repeats a picture for at most 60000 ticks of one gap: a picture held longer is
// given again, and the stream still lasts as long as the source's.
TEST(LongHoldTest, APictureHeldLongerThanTheMuxerRepeatsIsGivenAgain) {
    ScratchFolder folder;
    ClipSpec spec;
    spec.frameRateNum = 240; // two pictures 1/240 s apart: a grid of 240 a second
    spec.seconds = 2.0 / 240;
    spec.trackClock = 90000;
    spec.lastPictureHold = 260; // 62400 ticks
    spec.audio = AudioCodec::None;
    const std::string source = makeClip(folder.file("still.mp4"), spec);
    ASSERT_FALSE(source.empty());
    const std::string output = source + ".AVI";
    ASSERT_EQ(convertMovie(source, output, 0, 0).exportError, noErr)
        << currentMovieReport().failureReason;
    const MovieFacts out = readMovie(output);
    EXPECT_EQ(out.video.rateNum, 240);
    EXPECT_EQ(out.video.rateDen, 1);
    EXPECT_EQ(out.video.frames, 3);
    EXPECT_NEAR(out.video.seconds, 260 + 1.0 / 240, 1.0 / 240 + 1e-6);
}

// The index promises more than the file holds: what it holds converts, with one warning.
TEST(CutShortTest, ConvertsWhatTheFileHoldsWithAWarning) {
    ScratchFolder folder;
    ClipSpec spec;
    spec.seconds = 10.0;
    spec.indexFirst = true;
    spec.keepFraction = 0.3;
    const std::string source = makeClip(folder.file("cut.3gp"), spec);
    ASSERT_FALSE(source.empty());
    const std::string output = source + ".AVI";
    resetMovieReport();
    testing::internal::CaptureStderr();
    const ExportResult result = convertMovie(source, output, 0, 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result.openError, noErr);
    ASSERT_EQ(result.exportError, noErr) << currentMovieReport().failureReason;
    const MovieReport report = currentMovieReport();
    EXPECT_TRUE(report.exportWritten);
    ASSERT_EQ(report.warnings.size(), 1u) << printed;
    const std::string &warning = report.warnings.front().text;
    double held = 0;
    double promised = 0;
    ASSERT_EQ(std::sscanf(warning.c_str(), "the movie is cut short: %lf s of %lf s could be read",
                          &held, &promised),
              2)
        << warning;
    EXPECT_NE(printed.find(source + ": " + warning), std::string::npos) << printed;
    EXPECT_NEAR(promised, 10.0, 0.1);
    EXPECT_GT(held, 1.0);
    EXPECT_LT(held, 5.0);
    const MovieFacts out = readMovie(output);
    EXPECT_NEAR(out.video.seconds, held, 0.1);
    EXPECT_NEAR(static_cast<double>(out.audio.samples) / out.audio.sampleRate, held, 0.1);
    // Every picture up to where the data ends, in order.
    int next = 0;
    for (const auto &[number, seconds] : shownPictures(output, spec)) {
        EXPECT_EQ(number, next++) << "at " << seconds << " s";
    }
    EXPECT_NEAR(next / 15.0, held, 0.1);
}

// Cut before any sample it lists, the file holds nothing to convert.
TEST(CutShortTest, AFileThatHoldsNoSampleIsCutShort) {
    ScratchFolder folder;
    ClipSpec spec;
    spec.indexFirst = true;
    const std::string whole = makeClip(folder.file("whole.3gp"), spec);
    ASSERT_FALSE(whole.empty());
    const MovieFacts facts = readMovie(whole);
    ASSERT_TRUE(facts.video.present);
    // Only the file type and the index: find where the media data starts.
    const std::string bytes = readBytes(whole).value_or("");
    const std::size_t mdat = bytes.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    writeBytes(folder.file("index-only.3gp"), bytes.substr(0, mdat + 4));
    OSErr error = noErr;
    Movie movie = openMovie(folder.file("index-only.3gp"), error);
    EXPECT_EQ(movie, nullptr);
    EXPECT_EQ(error, eofErr);
}

} // namespace
