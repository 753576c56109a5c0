// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Real exports, read back with the libraries and checked stream by stream against the source.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "platform/MovieReport.h"
#include "support/RequiredSkip.h"

namespace {

using veltrano::clipgen::AudioCodec;
using veltrano::clipgen::ClipSpec;
using veltrano::clipgen::Container;
using veltrano::clipgen::FrameTiming;
using veltrano::clipgen::VideoCodec;
using namespace veltrano::platform;
using namespace veltrano::platform::test;
using namespace veltrano::test;

constexpr std::uint32_t kXvidTag = 'X' | 'V' << 8 | 'I' << 16 | 'D' << 24;

// The picture size the program asks for: the movie box times `scale`.
struct Size {
    double width;
    double height;
};

Size requestedSize(const std::string &source, double scale) {
    OSErr error = noErr;
    Movie movie = openMovie(source, error);
    Rect box{};
    GetMovieBox(movie, &box);
    DisposeMovie(movie);
    return {scale * (box.right - box.left), scale * (box.bottom - box.top)};
}

int evenSide(double side) {
    return std::max(2, static_cast<int>(std::lround(side / 2.0)) * 2);
}

// Whether a clip's pictures come at a constant rate from its start to its end.
bool constantRate(const ClipSpec &spec) {
    return spec.frameTiming == FrameTiming::Constant && spec.lastPictureHold == 0 &&
           spec.trimStart == 0 && spec.trimEnd == 0;
}

// Checks `output` against `source`: codec, FourCC, size, rate (kept exactly where the source's
// is `constant`), lengths, every picture, sound format.
void expectFaithfulCopy(const std::string &source, const std::string &output, Size size,
                        bool constant) {
    const MovieFacts in = readMovie(source);
    const MovieFacts out = readMovie(output);
    EXPECT_EQ(out.format, "avi");
    EXPECT_EQ(out.video.present, in.video.present);
    EXPECT_EQ(out.audio.present, in.audio.present);
    if (in.video.present && out.video.present) {
        EXPECT_EQ(out.video.codec, "mpeg4");
        EXPECT_EQ(out.video.tag, kXvidTag);
        EXPECT_EQ(out.video.profile, "Simple Profile");
        EXPECT_EQ(out.video.width, evenSide(size.width));
        EXPECT_EQ(out.video.height, evenSide(size.height));
        EXPECT_TRUE(out.video.sampleAspectNum == out.video.sampleAspectDen ||
                    out.video.sampleAspectNum == 0);
        if (constant) {
            EXPECT_EQ(out.video.rateNum, in.video.rateNum);
            EXPECT_EQ(out.video.rateDen, in.video.rateDen);
            EXPECT_EQ(out.video.frames, in.video.frames);
        }
        EXPECT_LE(std::max(out.video.rateNum, out.video.rateDen), 65000);
        const double frame = 1.0 / out.video.frameRate;
        EXPECT_NEAR(out.video.seconds, in.video.seconds, frame + 1e-6);
    }
    if (in.audio.present && out.audio.present) {
        EXPECT_EQ(out.audio.codec, "pcm_s16le");
        EXPECT_EQ(out.audio.sampleRate, in.audio.sampleRate);
        EXPECT_EQ(out.audio.channels, std::min(in.audio.channels, 2));
        // Within one coded frame (AAC: 1024 samples; AMR and 13K: 20 ms).
        const double frame = in.audio.codec == "aac" ? 1024.0 / in.audio.sampleRate : 0.02;
        EXPECT_NEAR(static_cast<double>(out.audio.samples) / out.audio.sampleRate, in.audio.seconds,
                    frame + 1e-6);
    }
}

struct RoundTripCase {
    const char *name;
    ClipSpec spec;
    double scale; // of the movie box; the program's size modes
};

std::ostream &operator<<(std::ostream &out, const RoundTripCase &c) {
    return out << c.name;
}

ClipSpec clip(void (*change)(ClipSpec &) = nullptr) {
    ClipSpec spec;
    spec.seconds = 2.0;
    if (change != nullptr) {
        change(spec);
    }
    return spec;
}

using ExtraCheck = std::function<void(const std::string &source, const std::string &output)>;

// Converts a fixture made from `spec` at `scale` of its movie box and checks the copy, and
// with `alsoCheck` whatever else the case is about.
void expectRoundTrip(const ClipSpec &spec, double scale, const ExtraCheck &alsoCheck = {}) {
    ScratchFolder folder;
    const std::string source =
        makeClip(folder.file(std::string("source") + extensionOf(spec.container)), spec);
    const std::string output = source + ".AVI";
    const Size size = requestedSize(source, scale);
    resetMovieReport();
    const ExportResult result = convertMovie(source, output, size.width, size.height);
    ASSERT_EQ(result.openError, noErr);
    ASSERT_EQ(result.exportError, noErr) << currentMovieReport().failureReason;
    EXPECT_TRUE(currentMovieReport().exportWritten);
    expectFaithfulCopy(source, output, size, constantRate(spec));
    EXPECT_EQ(folder.entries().size(), 2u) << "no temporary file is left";
    if (alsoCheck) {
        alsoCheck(source, output);
    }
}

// The source's pictures' times, by the frame number drawn in them.
std::vector<double> pictureTimes(const std::string &source, const ClipSpec &spec) {
    std::vector<double> times;
    readPictures(source, [&](const Picture &picture, double seconds) {
        EXPECT_EQ(drawnFrameNumber(picture, spec.width, spec.height),
                  static_cast<int>(times.size()));
        times.push_back(seconds);
        return !testing::Test::HasFailure();
    });
    return times;
}

// Each output picture is the one the source shows at its time: none due more than half a tick
// later, none more than a tick behind the one due.
void expectPicturesInSync(const std::string &source, const std::string &output,
                          const ClipSpec &spec) {
    const std::vector<double> times = pictureTimes(source, spec);
    ASSERT_FALSE(times.empty());
    const double tick = 1.0 / readMovie(output).video.frameRate;
    constexpr double kSlack = 1e-3; // the track clocks' rounding
    int previous = 0;
    std::int64_t checked = 0;
    readPictures(output, [&](const Picture &picture, double seconds) {
        ++checked;
        const int number = drawnFrameNumber(picture, spec.width, spec.height);
        EXPECT_TRUE(number >= previous && number < static_cast<int>(times.size()))
            << number << " at " << seconds << " s";
        if (!testing::Test::HasFailure()) {
            const double shownFrom = times[static_cast<std::size_t>(number)];
            const auto due =
                std::upper_bound(times.begin(), times.end(), seconds + tick / 2 - kSlack) - 1;
            EXPECT_LE(shownFrom, seconds + tick / 2 + kSlack) << number << " at " << seconds;
            EXPECT_LT(*due - shownFrom, tick + kSlack) << number << " at " << seconds;
        }
        previous = number;
        return !testing::Test::HasFailure();
    });
    EXPECT_EQ(checked, readMovie(output).video.frames);
}

// Converts `spec` at each of `scales` and checks every output picture's turn.
void expectPicturesInTheirTurn(const ClipSpec &spec, std::initializer_list<double> scales) {
    for (const double scale : scales) {
        SCOPED_TRACE("scaled by " + std::to_string(scale));
        expectRoundTrip(spec, scale, [&](const std::string &source, const std::string &output) {
            expectPicturesInSync(source, output, spec);
        });
    }
}

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, OutputMatchesItsSourceStreamByStream) {
    expectRoundTrip(GetParam().spec, GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTripTest,
    testing::Values(
        RoundTripCase{"H263In3gpWithAmr", clip([](ClipSpec &s) {
                          s.video = VideoCodec::H263;
                          s.audio = AudioCodec::AmrNb;
                      }),
                      0.5},
        RoundTripCase{"Mpeg4In3gpWithAac", clip(), 0.5},
        RoundTripCase{"Mpeg4In3g2", clip([](ClipSpec &s) { s.container = Container::ThreeG2; }),
                      1.0},
        RoundTripCase{"H264InMp4Stereo", clip([](ClipSpec &s) {
                          s.video = VideoCodec::H264;
                          s.container = Container::Mp4;
                          s.channels = 2;
                          s.sampleRate = 44100;
                      }),
                      0.5},
        RoundTripCase{"UnusualBrandAmc", clip([](ClipSpec &s) { s.container = Container::Amc; }),
                      1.0},
        RoundTripCase{"RotatedPortrait", clip([](ClipSpec &s) { s.rotation = 90; }), 0.5},
        RoundTripCase{"Anamorphic", clip([](ClipSpec &s) {
                          s.sampleAspectNum = 12;
                          s.sampleAspectDen = 11;
                      }),
                      0.5},
        RoundTripCase{"VariableFrameRate",
                      clip([](ClipSpec &s) { s.frameTiming = FrameTiming::Jittery; }), 1.0},
        RoundTripCase{"OddSizeAtAThird", clip([](ClipSpec &s) {
                          s.width = 175;
                          s.height = 143;
                      }),
                      1.0 / 3.0},
        RoundTripCase{"FractionalHalf", clip([](ClipSpec &s) {
                          s.width = 175;
                          s.height = 143;
                      }),
                      0.5},
        RoundTripCase{"SoundOnlyAac", clip([](ClipSpec &s) { s.video = VideoCodec::None; }), 0.5},
        RoundTripCase{"SoundOnlyMultiFrameAmr", clip([](ClipSpec &s) {
                          s.video = VideoCodec::None;
                          s.audio = AudioCodec::AmrNb;
                          s.seconds = 3.0;
                      }),
                      0.5},
        RoundTripCase{"VideoOnly", clip([](ClipSpec &s) { s.audio = AudioCodec::None; }), 2.0}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Pictures of a codec costly to decode, large enough for the decoder's frame threads, halved or
// made much smaller: one context encodes them on few processors (scaled on the calling thread,
// or on a thread of their own where there are processors for it), several on more, and each
// still arrives in its turn, upright.
TEST(FrameThreadedRoundTripTest, PicturesHalvedOrMadeMuchSmallerArriveInTheirTurn) {
    for (const double scale : {0.5, 0.25}) {
        for (const int rotation : {0, 90}) {
            SCOPED_TRACE("scaled by " + std::to_string(scale) + ", turned by " +
                         std::to_string(rotation));
            const ClipSpec spec = clip([](ClipSpec &s) {
                s.video = VideoCodec::H264;
                s.container = Container::Mp4;
                s.width = 640;
                s.height = 480;
            });
            ClipSpec turned = spec;
            turned.rotation = rotation;
            expectRoundTrip(turned, scale,
                            [&](const std::string &source, const std::string &output) {
                                if (rotation == 0) {
                                    expectPicturesInSync(source, output, spec);
                                }
                            });
        }
    }
}

// Large pictures of a codec whose decoder works on one thread (H.263 at 1408x1152): halved, one
// context keeps up with it; kept at their size, several share the groups. Either way each
// picture arrives in its turn.
TEST(OneThreadDecoderRoundTripTest, LargePicturesArriveInTheirTurn) {
    expectPicturesInTheirTurn(clip([](ClipSpec &s) {
                                  s.video = VideoCodec::H263;
                                  s.width = 1408;
                                  s.height = 1152;
                              }),
                              {0.5, 1.0});
}

// Ten-bit pictures (H.264 High 10, as phones record HDR) at 1920x1080: halved into eight bits by
// the program's own filter, or made much smaller by the general scaler. Few of them, each twice
// the bytes of an eight-bit one, wait between the stages, and each arrives in its turn.
TEST(TenBitRoundTripTest, PicturesArriveInEightBitsInTheirTurn) {
    expectPicturesInTheirTurn(clip([](ClipSpec &s) {
                                  s.video = VideoCodec::H264;
                                  s.container = Container::Mp4;
                                  s.width = 1920;
                                  s.height = 1080;
                                  s.tenBit = true;
                              }),
                              {0.5, 0.25});
}

// Variable-rate phone clips on 90 kHz and 600 Hz track clocks: their average rate reduces to a
// fraction whose terms are too large for the MPEG-4 encoder's time base.
ClipSpec phoneClockClip(VideoCodec video, AudioCodec audio, int clock,
                        Container container = Container::ThreeGp) {
    ClipSpec spec;
    spec.video = video;
    spec.audio = audio;
    spec.container = container;
    spec.frameTiming = FrameTiming::Jittery;
    spec.trackClock = clock;
    spec.frameRateNum = 2965; // a phone's 29.65 frames a second
    spec.frameRateDen = 100;
    spec.seconds = 9.0; // enough frames that the 600 Hz average's terms pass 16 bits too
    return spec;
}

class PhoneClockTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(PhoneClockTest, AwkwardAverageRateConvertsInSync) {
    const ClipSpec &spec = GetParam().spec;
    expectRoundTrip(spec, GetParam().scale,
                    [&](const std::string &source, const std::string &output) {
                        const MovieFacts in = readMovie(source);
                        EXPECT_GT(std::max(in.video.rateNum, in.video.rateDen), 65535)
                            << "the fixture no longer shows the fault: " << in.video.rateNum << "/"
                            << in.video.rateDen;
                        expectPicturesInSync(source, output, spec);
                    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhoneClockTest,
    testing::Values(RoundTripCase{"H263WithAmrOn90kHz",
                                  phoneClockClip(VideoCodec::H263, AudioCodec::AmrNb, 90000), 1.0},
                    RoundTripCase{"H263WithAacOn600Hz",
                                  phoneClockClip(VideoCodec::H263, AudioCodec::Aac, 600), 0.5},
                    RoundTripCase{"Mpeg4WithAacOn90kHz",
                                  phoneClockClip(VideoCodec::Mpeg4, AudioCodec::Aac, 90000), 0.5},
                    RoundTripCase{"Mpeg4WithAmrOn600Hz",
                                  phoneClockClip(VideoCodec::Mpeg4, AudioCodec::AmrNb, 600), 1.0},
                    RoundTripCase{"H264WithAacOn600Hz",
                                  phoneClockClip(VideoCodec::H264, AudioCodec::Aac, 600), 1.0},
                    RoundTripCase{"H264WithAmrOn90kHz",
                                  phoneClockClip(VideoCodec::H264, AudioCodec::AmrNb, 90000), 0.5},
                    RoundTripCase{"Mpeg4With13kIn3g2On90kHz",
                                  phoneClockClip(VideoCodec::Mpeg4, AudioCodec::Qcelp, 90000,
                                                 Container::ThreeG2),
                                  0.5}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// A clockwise quarter turn puts the stored picture's top-left corner (the dark box behind the
// frame counter) at the top right.
TEST(RotationTest, PortraitClipIsTurnedClockwise) {
    ScratchFolder folder;
    ClipSpec spec = clip([](ClipSpec &s) {
        s.rotation = 90;
        s.audio = AudioCodec::None;
    });
    const std::string source = makeClip(folder.file("portrait.mp4"), spec);
    const std::string output = source + ".AVI";
    ASSERT_EQ(convertMovie(source, output, 0, 0).exportError, noErr);
    const Picture picture = firstPicture(output);
    ASSERT_EQ(picture.width, 144);
    ASSERT_EQ(picture.height, 176);
    EXPECT_LT(picture.at(picture.width - 1, 0), 60); // the counter's dark corner
    EXPECT_GT(picture.at(0, 0), 100);                // the gradient
}

// Turned, the picture is the one the same clip gives unturned, only turned: nothing is scaled
// on the way, even where the turn and the scaling are done on different threads.
TEST(RotationTest, TheTurnedPictureIsTheUnturnedOneTurned) {
    ScratchFolder folder;
    Picture pictures[2];
    for (const int rotation : {0, 90}) {
        ClipSpec spec = clip([](ClipSpec &s) { s.audio = AudioCodec::None; });
        spec.rotation = rotation;
        const std::string source =
            makeClip(folder.file("turned" + std::to_string(rotation) + ".mp4"), spec);
        const std::string output = source + ".AVI";
        ASSERT_EQ(convertMovie(source, output, 0, 0).exportError, noErr);
        pictures[rotation == 0 ? 0 : 1] = firstPicture(output);
    }
    const Picture &upright = pictures[0];
    const Picture &turned = pictures[1];
    ASSERT_EQ(turned.width, upright.height);
    ASSERT_EQ(turned.height, upright.width);
    long apart = 0;
    for (int y = 0; y < turned.height; ++y) {
        for (int x = 0; x < turned.width; ++x) {
            apart += std::abs(turned.at(x, y) - upright.at(y, upright.height - 1 - x));
        }
    }
    // The two are encoded apart, so they differ by the encoding's error alone.
    EXPECT_LT(static_cast<double>(apart) / (turned.width * turned.height), 1.0);
}

// One picture has no rate of its own: it is written at the default rate, held for its length.
TEST(SinglePictureTest, IsHeldOnTheDefaultGridForItsLength) {
    ScratchFolder folder;
    ClipSpec spec = clip([](ClipSpec &s) { s.seconds = 1.0 / 15; });
    const std::string source = makeClip(folder.file("still.3gp"), spec);
    const MovieFacts in = readMovie(source);
    ASSERT_EQ(in.video.frames, 1);
    const std::string output = source + ".AVI";
    ASSERT_EQ(convertMovie(source, output, 0, 0).exportError, noErr)
        << currentMovieReport().failureReason;
    const MovieFacts out = readMovie(output);
    EXPECT_EQ(out.video.rateNum, 25);
    EXPECT_EQ(out.video.rateDen, 1);
    EXPECT_NEAR(out.video.frames / 25.0, in.video.seconds, 1.0 / 25);
}

// AAC's lowest rate is below what a stock player takes for PCM: the sound is resampled, whole.
TEST(SoundRateTest, ARateBelowWhatPlayersTakeIsResampledToTheLowestTheyDo) {
    ScratchFolder folder;
    ClipSpec spec = clip([](ClipSpec &s) { s.sampleRate = 7350; });
    const std::string source = makeClip(folder.file("low.3gp"), spec);
    const std::string output = source + ".AVI";
    ASSERT_EQ(convertMovie(source, output, 0, 0).exportError, noErr)
        << currentMovieReport().failureReason;
    const MovieFacts in = readMovie(source);
    const MovieFacts out = readMovie(output);
    ASSERT_EQ(in.audio.sampleRate, 7350);
    EXPECT_EQ(out.audio.sampleRate, 8000);
    EXPECT_NEAR(static_cast<double>(out.audio.samples) / 8000, in.audio.seconds, 1024.0 / 7350);
}

TEST(UndecodableSoundTest, IsLeftOutWithAWarningAndTheVideoConverts) {
    ScratchFolder folder;
    ClipSpec spec = clip([](ClipSpec &s) {
        s.audio = AudioCodec::Smv;
        s.container = Container::ThreeG2;
    });
    const std::string source = makeClip(folder.file("smv.3g2"), spec);
    const std::string output = source + ".AVI";
    testing::internal::CaptureStderr();
    const ExportResult result = convertMovie(source, output, 88, 72);
    const std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result.exportError, noErr);
    EXPECT_NE(warning.find(source + ": the sound codec smv cannot be decoded"), std::string::npos)
        << warning;
    const MovieFacts out = readMovie(output);
    EXPECT_TRUE(out.video.present);
    EXPECT_FALSE(out.audio.present);
    EXPECT_EQ(out.video.frames, 30);
}

// The tracks are read on threads of their own, and on a long clip of small pictures the video is
// encoded by two contexts taking turns at the key-frame groups. In the file sound and pictures
// lie side by side in time, so a player needs no long read-ahead and the muxer held neither
// back; every picture is the one due at its time, and each group starts with a key frame.
class TrackOrderTest : public testing::TestWithParam<double> {};

TEST_P(TrackOrderTest, SoundAndPicturesLieInTimeOrderAndInSync) {
    ScratchFolder folder;
    const double seconds = GetParam();
    const ClipSpec spec = [&] {
        ClipSpec made = clip();
        made.seconds = seconds;
        return made;
    }();
    const std::string source = makeClip(folder.file("long.3gp"), spec);
    const std::string output = source + ".AVI";
    ASSERT_EQ(convertMovie(source, output, 88, 72).exportError, noErr)
        << currentMovieReport().failureReason;
    double latest[2] = {-1, -1}; // sound, video
    double largestLead = 0;
    int counts[2] = {0, 0};
    int misplacedKeyFrames = 0;
    constexpr int kGroupLength = 2 * 15; // a key frame every two seconds
    for (const StoredPacket &packet : storedPackets(output)) {
        const double other = latest[packet.video ? 0 : 1];
        if (other >= 0) {
            largestLead = std::max(largestLead, packet.seconds - other);
        }
        latest[packet.video ? 1 : 0] = std::max(latest[packet.video ? 1 : 0], packet.seconds);
        if (packet.video && counts[1] % kGroupLength == 0 && !packet.key) {
            ++misplacedKeyFrames;
        }
        ++counts[packet.video ? 1 : 0];
    }
    const int frames = static_cast<int>(std::lround(seconds * 15));
    EXPECT_EQ(counts[1], frames);
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(latest[0], seconds - 0.5);
    EXPECT_LT(largestLead, 1.0);
    EXPECT_EQ(misplacedKeyFrames, 0);
    expectPicturesInSync(source, output, spec);
}

// 12 seconds: one context; 70: two where there are four processors.
INSTANTIATE_TEST_SUITE_P(Lengths, TrackOrderTest, testing::Values(12.0, 70.0));

TEST(SampleClipsTest, RealPhoneClipsConvert) {
    const std::filesystem::path samples = VELTRANO_SAMPLES_DIR;
    if (!std::filesystem::is_directory(samples)) {
        VELTRANO_SKIP_UNLESS_REQUIRED("no sample clips at " << samples
                                                            << " (VELTRANO_SAMPLES_DIR)");
    }
    ScratchFolder folder;
    int converted = 0;
    for (const auto &entry : std::filesystem::directory_iterator(samples)) {
        const std::string source = entry.path().string();
        const std::string output = folder.file(entry.path().filename().string() + ".AVI");
        const Size size = requestedSize(source, 0.5);
        const ExportResult result = convertMovie(source, output, size.width, size.height);
        ASSERT_EQ(result.exportError, noErr)
            << source << ": " << currentMovieReport().failureReason;
        SCOPED_TRACE(source);
        expectFaithfulCopy(source, output, size, true); // the samples' rates are constant
        ++converted;
    }
    EXPECT_GT(converted, 0);
}

} // namespace
