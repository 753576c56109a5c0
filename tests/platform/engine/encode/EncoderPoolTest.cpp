// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/encode/EncoderPool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/encode/EncoderPoolWork.h"
#include "platform/engine/picture/PictureRotation.h"

namespace {

using veltrano::platform::engine::EncoderPool;
using veltrano::platform::engine::EncoderPoolWork;
using veltrano::platform::engine::EncoderThreads;
using veltrano::platform::engine::EngineError;
using veltrano::platform::engine::engineError;
using veltrano::platform::engine::FramePtr;
using veltrano::platform::engine::KeyFrameGroups;
using veltrano::platform::engine::makeFrame;
using veltrano::platform::engine::makePacket;
using veltrano::platform::engine::noError;
using veltrano::platform::engine::PicturePool;
using veltrano::platform::engine::referenceFrame;
using veltrano::platform::engine::rotatePicture;
using veltrano::platform::engine::VideoEncoder;
using veltrano::platform::engine::VideoSettings;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kGroupLength = 10;
const VideoSettings kFormat{kWidth, kHeight, {5, 1}, {1, 5}, 64000, kGroupLength};

// A picture of frame `index`: a bright square moving over a gradient; from `cut` on, over a
// pattern of noise instead (a scene change), which with `grain` changes every frame (more than
// the bit rate carries). `scale` times the output's size, each output pixel a block of samples.
FramePtr testPicture(int index, int cut, bool grain = false, int scale = 1) {
    FramePtr picture = makeFrame();
    picture->width = kWidth * scale;
    picture->height = kHeight * scale;
    picture->format = AV_PIX_FMT_YUV420P;
    EXPECT_GE(av_frame_get_buffer(picture.get(), 0), 0);
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const int outX = x / scale;
            const int outY = y / scale;
            const bool square = std::abs(outX - 2 * index % kWidth) < 6 && std::abs(outY - 24) < 6;
            const int gradient =
                index < cut ? 2 * outX + outY
                            : (outX * 7919 + outY * 104729 + (grain ? index * 31337 : 0)) % 200;
            picture->data[0][y * picture->linesize[0] + x] =
                static_cast<std::uint8_t>(square ? 235 : 16 + gradient);
        }
    }
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < picture->height / 2; ++y) {
            std::fill_n(picture->data[plane] + y * picture->linesize[plane], picture->width / 2,
                        128);
        }
    }
    return picture;
}

EncoderThreads contextsPlan(int contexts) {
    EncoderThreads threads;
    threads.contexts = contexts;
    return threads;
}

struct Packet {
    std::int64_t pts;
    bool key;
    std::vector<std::uint8_t> data;
};

struct PoolCase {
    const char *name;
    int contexts;
    int frames;
    int cut; // frame index of the scene change (frames: none)
    bool grain = false;
    int ticksPerPicture = 1; // a still picture fills several output frames
    int scale = 1;           // the decoded pictures' size over the output's
    int rotation = 0;        // the clockwise turn that makes the pictures upright
    int expectedFrames = -1; // the length the pool is told (-1: the clip's own; 0: not known)

    std::int64_t expected() const { return expectedFrames < 0 ? frames : expectedFrames; }
};

class EncoderPoolTest : public testing::TestWithParam<PoolCase> {};

std::vector<Packet> encodeClip(const PoolCase &clip, std::vector<FramePtr> &pictures,
                               VideoSettings format = kFormat) {
    if (clip.rotation % 180 != 0) {
        std::swap(format.width, format.height);
    }
    EngineError error;
    auto pool = EncoderPool::open(format, clip.rotation, contextsPlan(clip.contexts),
                                  clip.expected(), error);
    PicturePool turned(format.width, format.height);
    EXPECT_FALSE(error.failed()) << error.reason;
    std::vector<Packet> packets;
    const auto keep = [&](AVPacket &packet) {
        packets.push_back({packet.pts, (packet.flags & AV_PKT_FLAG_KEY) != 0,
                           std::vector<std::uint8_t>(packet.data, packet.data + packet.size)});
        return noError();
    };
    for (int tick = 0; tick < clip.frames; tick += clip.ticksPerPicture) {
        const int ticks = std::min(clip.ticksPerPicture, clip.frames - tick);
        FramePtr decoded = testPicture(tick, clip.cut, clip.grain, clip.scale);
        for (int repeat = 0; repeat < ticks; ++repeat) {
            FramePtr expected = testPicture(tick, clip.cut, clip.grain);
            if (clip.rotation != 0) {
                expected = rotatePicture(*expected, clip.rotation, turned, error);
            }
            pictures.push_back(std::move(expected));
        }
        EXPECT_FALSE(pool->encode(std::move(decoded), tick, ticks, keep).failed());
    }
    EXPECT_FALSE(pool->finish(keep).failed());
    return packets;
}

// Mean absolute luma difference of each decoded picture to its source.
std::vector<double> decodedErrors(const std::vector<Packet> &packets,
                                  const std::vector<FramePtr> &pictures) {
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_MPEG4);
    AVCodecContext *decoder = avcodec_alloc_context3(codec);
    EXPECT_EQ(avcodec_open2(decoder, codec, nullptr), 0);
    auto packet = makePacket();
    FramePtr decoded = makeFrame();
    std::vector<double> errors;
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder, decoded.get()) == 0) {
            const AVFrame &source = *pictures[errors.size()];
            EXPECT_EQ(decoded->width, source.width);
            EXPECT_EQ(decoded->height, source.height);
            double sum = 0;
            for (int y = 0; y < source.height; ++y) {
                for (int x = 0; x < source.width; ++x) {
                    sum += std::abs(decoded->data[0][y * decoded->linesize[0] + x] -
                                    source.data[0][y * source.linesize[0] + x]);
                }
            }
            errors.push_back(sum / (source.width * source.height));
            av_frame_unref(decoded.get());
        }
    };
    for (const Packet &coded : packets) {
        av_new_packet(packet.get(), static_cast<int>(coded.data.size()));
        std::copy(coded.data.begin(), coded.data.end(), packet->data);
        EXPECT_EQ(avcodec_send_packet(decoder, packet.get()), 0);
        av_packet_unref(packet.get());
        receive();
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    avcodec_free_context(&decoder);
    return errors;
}

TEST_P(EncoderPoolTest, PacketsComeInOrderWithAKeyFrameStartingEveryGroup) {
    const PoolCase &clip = GetParam();
    std::vector<FramePtr> pictures;
    const std::vector<Packet> packets = encodeClip(clip, pictures);
    ASSERT_EQ(packets.size(), static_cast<std::size_t>(clip.frames));
    const KeyFrameGroups groups(kGroupLength, clip.expected(), clip.contexts);
    std::int64_t lastKey = 0;
    for (std::size_t index = 0; index < packets.size(); ++index) {
        const auto tick = static_cast<std::int64_t>(index);
        EXPECT_EQ(packets[index].pts, tick);
        if (groups.startsGroup(tick)) {
            EXPECT_TRUE(packets[index].key) << "frame " << index;
        } else if (clip.cut == clip.frames) {
            // Without a scene change the encoders add none of their own.
            EXPECT_FALSE(packets[index].key) << "frame " << index;
        }
        if (packets[index].key) {
            lastKey = tick;
        }
        EXPECT_LE(tick - lastKey, kGroupLength - 1) << "frame " << index;
    }
}

TEST_P(EncoderPoolTest, EveryPictureDecodesFromTheStreamAsWritten) {
    // A group encoded against another context's pictures would decode to garbage here.
    const PoolCase &clip = GetParam();
    std::vector<FramePtr> pictures;
    const std::vector<double> errors = decodedErrors(encodeClip(clip, pictures), pictures);
    ASSERT_EQ(errors.size(), static_cast<std::size_t>(clip.frames));
    for (std::size_t index = 0; index < errors.size(); ++index) {
        // A context's first pictures are coarse (its rate control starts cold) but far from
        // garbage.
        EXPECT_LT(errors[index], 6.0) << "frame " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, EncoderPoolTest,
    testing::Values(PoolCase{"OneContext", 1, 35, 35}, PoolCase{"ThreeContexts", 3, 35, 35},
                    PoolCase{"SceneChangeInOneContext", 1, 35, 14},
                    PoolCase{"MoreContextsThanGroups", 6, 25, 25},
                    PoolCase{"SceneChangeInsideAGroup", 3, 35, 14},
                    // the picture for ticks 9 to 11 crosses the group start at 10
                    PoolCase{"StillPicturesAcrossGroups", 3, 35, 35, false, 3},
                    PoolCase{"ScaledByTheCallingThread", 1, 25, 25, false, 1, 2},
                    PoolCase{"ScaledByTheWorkers", 3, 35, 35, false, 2, 2},
                    PoolCase{"TurnedUprightByTheWorkers", 3, 35, 35, false, 1, 2, 90},
                    PoolCase{"FourContextsShareTheLastGroup", 4, 47, 47},
                    PoolCase{"AClipOfOneGroupSharedOut", 4, 9, 9},
                    PoolCase{"StillPicturesAcrossTheSharedTail", 3, 35, 35, false, 4},
                    PoolCase{"LengthNotKnown", 3, 35, 35, false, 1, 1, 0, 0},
                    PoolCase{"LongerThanExpected", 4, 55, 55, false, 1, 1, 0, 30},
                    PoolCase{"ShorterThanExpected", 4, 25, 25, false, 1, 1, 0, 40}),
    [](const testing::TestParamInfo<PoolCase> &poolCase) {
        return std::string(poolCase.param.name);
    });

// Too few bits for the grain at the finest quantiser and enough at the coarsest, so the rate
// control decides the size (at twice the rate the finest costs less than it allows).
constexpr std::int64_t kGrainBitRate = 60000;

double streamBytes(const PoolCase &clip) {
    VideoSettings format = kFormat;
    format.bitRate = kGrainBitRate;
    std::vector<FramePtr> pictures;
    double total = 0;
    for (const Packet &packet : encodeClip(clip, pictures, format)) {
        total += static_cast<double>(packet.data.size());
    }
    return total;
}

TEST(EncoderPoolRateTest, TheStreamKeepsItsBitRateWhateverTheContexts) {
    // Each context's rate control sees only its own pictures, one after another, and spends the
    // bit rate on them as if they were the whole stream. Grain in every frame makes the bit rate
    // the limit.
    constexpr int kFrames = 300;
    const double budget = static_cast<double>(kGrainBitRate) / 8 / 5 * kFrames;
    for (const int contexts : {1, 3}) {
        const double bytes = streamBytes({"grain", contexts, kFrames, 0, true});
        EXPECT_NEAR(bytes / budget, 1.0, 0.05) << contexts << " contexts: " << bytes << " bytes";
    }
}

// The frames a container repeats reach the encoder as gaps between the ticks of its pictures:
// it spends the bit rate's share of one frame on each picture it is given, so the bytes follow
// the pictures shown, not the frames.
TEST(EncoderPoolRateTest, EachPictureGetsOneFramesShareWhateverTheTicksBetween) {
    constexpr int kPictures = 300;
    VideoSettings format = kFormat;
    format.bitRate = kGrainBitRate;
    const double budget = static_cast<double>(kGrainBitRate) / 8 / 5 * kPictures;
    for (const int ticksApart : {1, 3}) {
        EngineError error;
        auto encoder = VideoEncoder::open(format, error);
        ASSERT_FALSE(error.failed()) << error.reason;
        double bytes = 0;
        const VideoEncoder::PacketSink count = [&](AVPacket &packet) {
            bytes += packet.size;
            return noError();
        };
        for (int index = 0; index < kPictures; ++index) {
            const auto key = index % kGroupLength == 0 ? VideoEncoder::KeyFrame::forced
                                                       : VideoEncoder::KeyFrame::whereChosen;
            ASSERT_FALSE(
                encoder->encode(testPicture(index, 0, true).get(), index * ticksApart, key, count)
                    .failed());
        }
        ASSERT_FALSE(
            encoder->encode(nullptr, 0, VideoEncoder::KeyFrame::whereChosen, count).failed());
        EXPECT_NEAR(bytes / budget, 1.0, 0.05) << ticksApart << " ticks apart";
    }
}

double worstError(int contexts) {
    VideoSettings format = kFormat;
    format.bitRate = kGrainBitRate;
    std::vector<FramePtr> pictures;
    const std::vector<double> errors =
        decodedErrors(encodeClip({"grain", contexts, 300, 0, true}, pictures, format), pictures);
    EXPECT_EQ(errors.size(), pictures.size());
    return errors.empty() ? 0.0 : *std::max_element(errors.begin(), errors.end());
}

TEST(EncoderPoolRateTest, NoContextStartsWorseThanOneStreamDoes) {
    // Each context's rate control starts knowing nothing of the pictures, as one stream's does:
    // its first predicted pictures come out coarser than the rest (here 5.8 against a median of
    // 3.5), once a context, and never worse than that.
    EXPECT_LT(worstError(3), 1.1 * worstError(1));
}

TEST(EncoderPoolFailureTest, AFailingSinkStopsTheEncodingWithItsError) {
    for (const int contexts : {1, 3}) {
        EngineError error;
        auto pool = EncoderPool::open(kFormat, 0, contextsPlan(contexts), 0, error);
        ASSERT_FALSE(error.failed());
        int written = 0;
        const auto diskFull = [&](AVPacket &) {
            return ++written > 12 ? engineError(dskFulErr, "the disk is full") : noError();
        };
        EngineError result;
        for (int index = 0; index < 40 && !result.failed(); ++index) {
            result = pool->encode(testPicture(index, 40), index, 1, diskFull);
        }
        if (!result.failed()) {
            result = pool->finish(diskFull);
        }
        EXPECT_EQ(result.code, dskFulErr) << contexts << " contexts";
        EXPECT_EQ(written, 13);
    } // the pool stops its threads without waiting for work that nobody takes
}

TEST(EncoderPoolFailureTest, APoolLeftWithWorkQueuedStopsItsThreads) {
    // A failed export drops the pool with pictures still queued; the workers must stop before
    // anything they use goes: a worker writing into a freed store hung or crashed the export.
    EngineError error;
    auto pool = EncoderPool::open(kFormat, 0, contextsPlan(3), 0, error);
    ASSERT_FALSE(error.failed());
    const auto ignore = [](AVPacket &) { return noError(); };
    for (int index = 0; index < 30; ++index) {
        ASSERT_FALSE(pool->encode(testPicture(index, 30, false, 2), index, 1, ignore).failed());
    }
    pool.reset();
}

// A picture no scaler takes (a hardware surface): scaling it fails.
FramePtr unscalablePicture() {
    FramePtr picture = makeFrame();
    picture->width = kWidth;
    picture->height = kHeight;
    picture->format = AV_PIX_FMT_VAAPI;
    return picture;
}

TEST(EncoderPoolFailureTest, AScalingFailureOnAnyThreadReachesTheCaller) {
    for (const int contexts : {1, 3}) {
        EngineError error;
        auto pool = EncoderPool::open(kFormat, 0, contextsPlan(contexts), 0, error);
        ASSERT_FALSE(error.failed());
        int written = 0;
        const auto count = [&](AVPacket &) {
            ++written;
            return noError();
        };
        EngineError result;
        for (int index = 0; index < 40 && !result.failed(); ++index) {
            result = pool->encode(index == 15 ? unscalablePicture() : testPicture(index, 40), index,
                                  1, count);
        }
        if (!result.failed()) {
            result = pool->finish(count);
        }
        EXPECT_EQ(result.code, cannotExportErr) << contexts << " contexts";
        EXPECT_NE(result.reason.find("sws_init_context"), std::string::npos) << result.reason;
        EXPECT_LE(written, 15) << "nothing after the failed picture is written";
    }
}

TEST(EncoderPoolWorkTest, APictureNoWorkerIsFreeForIsLeftToTheCaller) {
    // No worker runs here: a caller that waited for one to take the second picture would wait
    // for ever.
    using Submitted = EncoderPoolWork::Submitted;
    using Kind = EncoderPoolWork::Task::Kind;
    EncoderPoolWork work(KeyFrameGroups(kGroupLength, 0, 2), 2, 1, 8);
    FramePtr first = testPicture(0, 2);
    FramePtr second = testPicture(1, 2);
    EXPECT_EQ(work.submit(first, 0, 1), Submitted::queued);
    EXPECT_EQ(first, nullptr);
    ASSERT_EQ(work.submit(second, 1, 1), Submitted::toScale);
    ASSERT_NE(second, nullptr);
    work.scaled(std::move(second), 1, 1);
    // The worker scales the queued one first, then encodes its ticks in order.
    EncoderPoolWork::Task task = work.next(0);
    EXPECT_EQ(task.kind, Kind::Scale);
    EXPECT_EQ(task.firstTick, 0);
    work.scaled(std::move(task.picture), 0, 1);
    work.close();
    for (const std::int64_t tick : {0, 1}) {
        task = work.next(0);
        EXPECT_EQ(task.kind, Kind::Encode);
        EXPECT_EQ(task.firstTick, tick);
    }
    EXPECT_EQ(work.next(0).kind, Kind::End);
    EXPECT_EQ(work.next(1).kind, Kind::End);
}

void released(void *live, std::uint8_t *data) {
    static_cast<std::atomic<int> *>(live)->fetch_sub(1);
    av_free(data);
}

// A decoded picture, `scale` times the output's size, that counts itself in `live` until its
// last reference goes.
FramePtr countedPicture(int index, int scale, std::atomic<int> &live) {
    FramePtr picture = testPicture(index, 0, true, scale); // grain: slow to encode
    int slot = 0;
    while (picture->buf[slot] != nullptr) {
        ++slot;
    }
    auto *marker = static_cast<std::uint8_t *>(av_malloc(1));
    picture->buf[slot] = av_buffer_create(marker, 1, released, &live, 0);
    EXPECT_NE(picture->buf[slot], nullptr);
    ++live;
    return picture;
}

struct HeldCase {
    const char *what;
    int scale;    // 1: the picture fits and is passed on as it is, so it lives until encoded
    int mostHeld; // pictures alive in the pool at most
};

TEST(EncoderPoolMemoryTest, PicturesHeldAreBounded) {
    // Full-size decoded pictures are the costly ones: the pool holds one waiting for a free
    // worker and those being scaled, never a group's worth waiting for its context's turn. The
    // pictures waiting for their context are bounded too, over all contexts.
    constexpr int kContexts = 3;
    constexpr int kFrames = 300;
    const HeldCase cases[] = {
        {"decoded pictures, released once scaled", 2, 1 + kContexts},
        // and, in each context, the one being encoded and the last as its reference
        {"pictures waiting to be encoded", 1, 1 + kContexts + kGroupLength + 2 * kContexts},
    };
    for (const HeldCase &held : cases) {
        EngineError error;
        auto pool = EncoderPool::open(kFormat, 0, contextsPlan(kContexts), 0, error);
        ASSERT_FALSE(error.failed());
        std::atomic<int> live{0};
        int mostAlive = 0;
        int packets = 0;
        const auto count = [&](AVPacket &) {
            ++packets;
            return noError();
        };
        // Made beforehand, so they come faster than the workers take them.
        std::vector<FramePtr> decoded;
        for (int index = 0; index < kFrames; ++index) {
            decoded.push_back(countedPicture(index, held.scale, live));
        }
        for (int index = 0; index < kFrames; ++index) {
            ASSERT_FALSE(pool->encode(std::move(decoded[index]), index, 1, count).failed());
            mostAlive = std::max(mostAlive, live.load() - (kFrames - 1 - index));
        }
        ASSERT_FALSE(pool->finish(count).failed());
        EXPECT_LE(mostAlive, held.mostHeld) << held.what;
        EXPECT_EQ(live.load(), 0) << held.what;
        EXPECT_EQ(packets, kFrames) << held.what;
    }
}

} // namespace
