// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine writes, read back with the Xvid library's own decoder against FFmpeg's: the
// same picture at every size the program writes, odd ones too, on one encoder context and on
// several taking turns at the key-frame groups.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MovieReport.h"
#include "platform/PlatformTestSupport.h"
#include "platform/engine/encode/EncoderPool.h"
#include "platform/engine/encode/VideoEncoder.h"
#include "platform/engine/encode/VopTimeCodes.h"
#include "xvid/XvidReadBack.h"

namespace {

using namespace veltrano::platform;
using namespace veltrano::platform::engine;
using namespace veltrano::platform::test;
using namespace veltrano::test;

// The goal: no 16x16 luma block of any frame under this, Xvid against FFmpeg.
constexpr double kLeastBlockPsnr = 40.0;

struct Size {
    int width;
    int height;
};

std::ostream &operator<<(std::ostream &out, const Size &size) {
    return out << size.width << "x" << size.height;
}

std::string sizeName(const testing::TestParamInfo<Size> &info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Phone clips' thirds, quarters and halves (176x144, 140x96, 244x184, 320x240), a portrait
// half, and large ones.
const Size kSizes[] = {{58, 48},   {44, 36},   {70, 48},   {122, 92},   {88, 72},
                       {160, 120}, {360, 640}, {960, 540}, {2560, 1440}};

// Every coded frame's own time code says the frame's place in the output: `ticks[i]` frames of
// `timeBase` for the i-th, in the stream's clock and in the whole seconds Xvid counts.
void expectTimeCodesAt(const XvidReadBack &back, const std::vector<std::int64_t> &ticks,
                       AVRational timeBase) {
    ASSERT_EQ(back.frames.size(), ticks.size());
    EXPECT_EQ(back.clock, timeBase.den);
    for (std::size_t index = 0; index < ticks.size(); ++index) {
        const std::int64_t time = ticks[index] * timeBase.num;
        EXPECT_EQ(back.frames[index].timeCode, time) << "frame " << index;
        EXPECT_EQ(back.frames[index].xvidSeconds, time / timeBase.den) << "frame " << index;
    }
}

// The same for an AVI: each coded frame at its chunk, `timeBase` a chunk.
void expectTimeCodesAtTheirChunks(const XvidReadBack &back, AVRational timeBase) {
    std::vector<std::int64_t> ticks;
    for (const DecodedFrame &frame : back.frames) {
        ticks.push_back(frame.index);
    }
    expectTimeCodesAt(back, ticks, timeBase);
}

// `frames`: the stream's coded pictures (its chunks that are not empty).
void expectSamePictureInBoth(const XvidReadBack &back, std::size_t frames) {
    ASSERT_TRUE(back.error.empty()) << back.error;
    EXPECT_EQ(back.frames.size(), frames) << "every coded picture decodes in both";
    EXPECT_GE(back.worstBlockPsnr(), kLeastBlockPsnr)
        << back.framesWithBlockUnder(kLeastBlockPsnr) << " frames have a block under it";
}

class XvidExportTest : public testing::TestWithParam<Size> {};

// The whole export, on as many contexts as the machine's plan gives the size.
TEST_P(XvidExportTest, TheAviDecodesTheSameInXvidAsInFfmpeg) {
    const Size size = GetParam();
    ScratchFolder folder;
    veltrano::clipgen::ClipSpec spec;
    spec.width = size.width;
    spec.height = size.height;
    spec.seconds = size.width * size.height > 1000000 ? 1.0 : 3.0;
    const std::string source = makeClip(folder.file("source.mp4"), spec);
    const std::string output = source + ".AVI";
    const ExportResult result = convertMovie(source, output, size.width, size.height);
    ASSERT_EQ(result.exportError, noErr) << currentMovieReport().failureReason;
    const XvidReadBack back = readBackWithXvid(output);
    EXPECT_EQ(back.width, size.width);
    EXPECT_EQ(back.height, size.height);
    const MovieFacts facts = readMovie(output);
    expectSamePictureInBoth(back, static_cast<std::size_t>(facts.video.frames));
    expectTimeCodesAtTheirChunks(back, {facts.video.rateDen, facts.video.rateNum});
}

// A clip whose pictures come at uneven times: the AVI repeats some in empty chunks, and the
// pictures after them keep the stream's own times at their chunks.
TEST(XvidExportTest, PicturesHeldOverSeveralFramesKeepTheirTimes) {
    ScratchFolder folder;
    veltrano::clipgen::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 4.0;
    spec.frameTiming = veltrano::clipgen::FrameTiming::SkippedPictures;
    const std::string source = makeClip(folder.file("source.mp4"), spec);
    const std::string output = source + ".AVI";
    const ExportResult result = convertMovie(source, output, 160, 120);
    ASSERT_EQ(result.exportError, noErr) << currentMovieReport().failureReason;
    const XvidReadBack back = readBackWithXvid(output);
    const MovieFacts facts = readMovie(output);
    EXPECT_GT(back.emptyChunks, 0);
    expectSamePictureInBoth(back, static_cast<std::size_t>(facts.video.frames));
    expectTimeCodesAtTheirChunks(back, {facts.video.rateDen, facts.video.rateNum});
}

INSTANTIATE_TEST_SUITE_P(Sizes, XvidExportTest, testing::ValuesIn(kSizes), sizeName);

// A scene sliding up and to the left, so that new picture keeps coming in at the right and the
// bottom edge: the motion vectors there point beyond the picture, where encoders and decoders
// that disagree drift apart.
FramePtr slidingPicture(Size size, int index) {
    FramePtr picture = makeFrame();
    picture->width = size.width;
    picture->height = size.height;
    picture->format = AV_PIX_FMT_YUV420P;
    EXPECT_GE(av_frame_get_buffer(picture.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const int width = (size.width + shift) >> shift;
        const int height = (size.height + shift) >> shift;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int u = (x << shift) + 3 * index;
                const int v = (y << shift) + 2 * index;
                const int value =
                    plane == 0
                        ? 128 + static_cast<int>(90 * std::sin(u * 0.21) * std::cos(v * 0.17))
                        : 128 + ((u / 8 + v / 8) % 2 == 0 ? 40 : -40);
                picture->data[plane][y * picture->linesize[plane] + x] =
                    static_cast<std::uint8_t>(value);
            }
        }
    }
    return picture;
}

struct ContextsCase {
    Size size;
    int contexts;
};

std::ostream &operator<<(std::ostream &out, const ContextsCase &c) {
    return out << c.size << " on " << c.contexts;
}

class XvidContextsTest : public testing::TestWithParam<ContextsCase> {};

// The encoder pool on a given number of contexts: each context's groups must decode against
// its own pictures alike in both decoders.
TEST_P(XvidContextsTest, GroupsOfEveryContextDecodeTheSameInXvidAsInFfmpeg) {
    const ContextsCase c = GetParam();
    constexpr int kFrames = 45;
    VideoSettings format;
    ASSERT_FALSE(
        chooseVideoSettings(c.size.width, c.size.height, {{15, 1}, 0, 15.0}, format).failed());
    format.keyFrameInterval = 10; // several groups a context
    EncoderThreads threads;
    threads.contexts = c.contexts;
    EngineError error;
    auto pool = EncoderPool::open(format, 0, threads, kFrames, error);
    ASSERT_FALSE(error.failed()) << error.reason;
    // Stamped as the export stamps them, at their place in the output.
    VopTimeCodes timeCodes(format.timeBase);
    std::vector<std::vector<std::uint8_t>> packets;
    const auto keep = [&](AVPacket &packet) {
        EngineError stamping = timeCodes.stamp(packet);
        packets.emplace_back(packet.data, packet.data + packet.size);
        return stamping;
    };
    for (int index = 0; index < kFrames; ++index) {
        ASSERT_FALSE(pool->encode(slidingPicture(c.size, index), index, 1, keep).failed());
    }
    ASSERT_FALSE(pool->finish(keep).failed());
    const XvidReadBack back = readBackWithXvid(packets, c.size.width, c.size.height);
    expectSamePictureInBoth(back, kFrames);
    std::vector<std::int64_t> ticks(kFrames);
    std::iota(ticks.begin(), ticks.end(), 0);
    expectTimeCodesAt(back, ticks, format.timeBase); // across the contexts' groups too
}

INSTANTIATE_TEST_SUITE_P(Contexts, XvidContextsTest,
                         testing::Values(ContextsCase{{88, 72}, 1}, ContextsCase{{88, 72}, 3},
                                         ContextsCase{{58, 48}, 3}, ContextsCase{{70, 48}, 2},
                                         ContextsCase{{122, 92}, 3}, ContextsCase{{160, 120}, 1},
                                         ContextsCase{{360, 640}, 4}));

// The Xvid encoder on its own, `ticks` the output frames of its pictures, and its packets as it
// gives them and as stamped with their place in the output.
struct EncodedStream {
    std::vector<std::vector<std::uint8_t>> asEncoded;
    std::vector<std::vector<std::uint8_t>> stamped;
};

EncodedStream encodeAt(Size size, AVRational rate, const std::vector<std::int64_t> &ticks) {
    VideoSettings format;
    EXPECT_FALSE(
        chooseVideoSettings(size.width, size.height, {rate, 0, av_q2d(rate)}, format).failed());
    EngineError error;
    auto encoder = VideoEncoder::open(format, error);
    EXPECT_FALSE(error.failed()) << error.reason;
    EncodedStream stream;
    if (!encoder) {
        return stream;
    }
    VopTimeCodes timeCodes(format.timeBase);
    const VideoEncoder::PacketSink keep = [&](AVPacket &packet) {
        stream.asEncoded.emplace_back(packet.data, packet.data + packet.size);
        EngineError stamping = timeCodes.stamp(packet);
        stream.stamped.emplace_back(packet.data, packet.data + packet.size);
        return stamping;
    };
    for (std::size_t index = 0; index < ticks.size(); ++index) {
        const auto key =
            index % 20 == 0 ? VideoEncoder::KeyFrame::forced : VideoEncoder::KeyFrame::whereChosen;
        EXPECT_FALSE(encoder
                         ->encode(slidingPicture(size, static_cast<int>(index)).get(), ticks[index],
                                  key, keep)
                         .failed());
    }
    EXPECT_FALSE(encoder->encode(nullptr, 0, VideoEncoder::KeyFrame::whereChosen, keep).failed());
    return stream;
}

// A stream of every frame is stamped just as the encoder stamped it, whatever the clock: the
// time codes are read and written where and as wide as the encoder writes them.
TEST(XvidTimeCodesTest, AStreamOfEveryFrameKeepsTheEncodersOwnTimeCodes) {
    const AVRational rates[] = {{15, 1}, {16, 1}, {25, 2}, {30000, 1001}, {240, 1}};
    std::vector<std::int64_t> ticks(70);
    std::iota(ticks.begin(), ticks.end(), 0);
    for (const AVRational rate : rates) {
        SCOPED_TRACE(std::to_string(rate.num) + "/" + std::to_string(rate.den));
        const EncodedStream stream = encodeAt({88, 72}, rate, ticks);
        EXPECT_EQ(stream.stamped, stream.asEncoded);
        expectTimeCodesAt(readBackWithXvid(stream.stamped, 88, 72), ticks, av_inv_q(rate));
    }
}

// Frames the container repeats reach no encoder: the pictures around them keep their times, and
// a picture whose whole second changes with it still decodes alike in both decoders.
TEST(XvidTimeCodesTest, PicturesBetweenRepeatedFramesKeepTheirTimes) {
    const std::vector<std::int64_t> ticks = {0,  1,  2,  5,  6,  14, 15, 16, 17, 31, 32,
                                             33, 40, 47, 48, 49, 50, 80, 81, 82, 83};
    const EncodedStream stream = encodeAt({122, 92}, {15, 1}, ticks);
    EXPECT_NE(stream.stamped, stream.asEncoded); // the encoder counts its pictures
    const XvidReadBack back = readBackWithXvid(stream.stamped, 122, 92);
    expectSamePictureInBoth(back, ticks.size());
    expectTimeCodesAt(back, ticks, {1, 15});
}

} // namespace
