// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/run/ThreadPlan.h"

#include <cstdint>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sched.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using veltrano::platform::engine::allowedProcessors;
using veltrano::platform::engine::DecodedPictures;
using veltrano::platform::engine::DecodingCost;
using veltrano::platform::engine::planThreads;
using veltrano::platform::engine::ScalingPlace;
using veltrano::platform::engine::SourceDecoding;
using veltrano::platform::engine::sourceDecoding;
using veltrano::platform::engine::ThreadPlan;

constexpr SourceDecoding kCostly{DecodingCost::heavy};
constexpr SourceDecoding kOneThread{DecodingCost::light, false};

// The plan on `processors` for `frames` of output each side `divisor` times smaller.
ThreadPlan planOn(int processors, int width, int height, std::int64_t frames = 0, int divisor = 2,
                  SourceDecoding decoding = {}) {
    return planThreads(width, height, width / divisor, height / divisor, frames, decoding,
                       processors);
}

std::string describe(int processors, int width, int height, std::int64_t frames = 0) {
    return std::to_string(processors) + " processors, " +
           (frames > 0 ? std::to_string(frames) + " frames of " : "") + std::to_string(width) +
           "x" + std::to_string(height);
}

struct PlanCase {
    int processors;
    int width; // the source's
    int height;
    int decoderThreads;
    int encoderContexts;
    int scalerThreads;
    int divisor = 2; // the output's sides are this many times smaller
    SourceDecoding decoding = {};
};

std::string describe(int processors, int width, int height, int divisor, SourceDecoding decoding) {
    return describe(processors, width, height) + " over " + std::to_string(divisor) +
           (decoding.cost == DecodingCost::heavy ? ", a costly codec" : "") +
           (decoding.threaded ? "" : ", decoded on one thread");
}

// The processors a plan is for are those this process may run on, not all the machine has.
TEST(ThreadPlanTest, TheProcessorsAreTheOnesThisProcessMayRunOn) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(allowedProcessors(), CPU_COUNT(&allowed));
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    int seen = 0;
    std::thread([&] {
        EXPECT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        seen = allowedProcessors();
    }).join();
    EXPECT_EQ(seen, 1);
}

TEST(ThreadPlanTest, ThreadsFollowThePictureAndTheProcessorsAllowed) {
    const PlanCase cases[] = {
        {16, 176, 144, 1, 1, 1}, // small pictures: no thread starts
        {2, 1920, 1080, 3, 1, 2},
        {4, 1920, 1080, 5, 2, 1},
        {8, 1920, 1080, 9, 3, 1},
        {16, 1920, 1080, 9, 4, 1}, // the decoder's memory caps it
        // Below 1080p the decoder takes half the processors beside several contexts.
        {2, 1280, 720, 3, 1, 2},
        {3, 1280, 720, 3, 2, 1},
        {4, 1280, 720, 3, 2, 1},
        {8, 1280, 720, 5, 3, 1},
        {16, 1280, 720, 9, 4, 1},
        // Below 720p one decoding thread of a cheap codec keeps pace with one context; a
        // costly one gets frame threads there too.
        {2, 640, 480, 1, 1, 1},
        {2, 854, 480, 1, 1, 1},
        {2, 640, 480, 3, 1, 1, 2, kCostly},
        {2, 854, 480, 3, 1, 1, 2, kCostly},
        {4, 854, 480, 3, 2, 1},
        {4, 854, 480, 3, 2, 1, 2, kCostly},
        {4, 640, 480, 3, 2, 1},
        {16, 640, 480, 9, 4, 1},
        // Pictures kept at their size keep their contexts: the encoder has no threads of its own.
        {2, 1920, 1080, 3, 1, 2, 1}, // one context already
        {3, 1920, 1080, 4, 2, 1, 1},
        {4, 1920, 1080, 5, 2, 1, 1},
        {8, 1920, 1080, 9, 3, 1, 1},
        {16, 1920, 1080, 9, 4, 1, 1},
        {16, 3840, 2160, 9, 4, 1, 2},
        {16, 1280, 720, 9, 4, 1, 1},
        // A decoder on one thread gets the contexts and the scaling that keep up with it: at
        // half size one context, at the same size three.
        {16, 1280, 720, 1, 1, 1, 2, kOneThread},
        {3, 1280, 720, 1, 1, 1, 2, kOneThread},
        {16, 640, 480, 1, 1, 1, 2, kOneThread},
        {16, 1280, 720, 1, 3, 1, 1, kOneThread},
        {16, 640, 480, 1, 3, 1, 1, kOneThread},
        {16, 1920, 1080, 1, 3, 1, 1, kOneThread},
        {2, 1280, 720, 1, 1, 1, 2, kOneThread},
        {16, 352, 288, 1, 4, 1, 1, kOneThread}, // small: planned as before
    };
    for (const PlanCase &expected : cases) {
        const ThreadPlan plan = planOn(expected.processors, expected.width, expected.height, 0,
                                       expected.divisor, expected.decoding);
        SCOPED_TRACE(describe(expected.processors, expected.width, expected.height,
                              expected.divisor, expected.decoding));
        EXPECT_EQ(plan.decoder.count, expected.decoderThreads);
        EXPECT_EQ(plan.decoder.frameThreaded, expected.decoderThreads > 1);
        EXPECT_EQ(plan.encoder.contexts, expected.encoderContexts);
        EXPECT_EQ(plan.encoder.scalerThreads, expected.scalerThreads);
    }
}

// With one encoder context the pictures are scaled before it: small ones beside their decoding,
// on the reader's thread or on one of their own; a frame-threaded decoder's on one of their own,
// so the calling thread only encodes. That needs processors for the four stages; without them
// the calling thread scales the large ones itself, and those of a costly codec below 720p,
// which are frame-threaded. Several contexts' workers scale their own. Large decoded pictures
// (those of a decoder that is the long stage) wait few at a time.
TEST(ThreadPlanTest, ThePicturesAreScaledWhereThePlanPlacesIt) {
    struct ScalingCase {
        int processors;
        int width;
        int height;
        int divisor;
        ScalingPlace place;
        DecodedPictures decoded;
        SourceDecoding decoding = {};
    };
    constexpr ScalingPlace kReader = ScalingPlace::videoReader;
    constexpr ScalingPlace kOwnThread = ScalingPlace::scalingThread;
    constexpr ScalingPlace kCaller = ScalingPlace::callingThread;
    constexpr ScalingPlace kWorkers = ScalingPlace::encoderWorkers;
    constexpr DecodedPictures kUsual = DecodedPictures::usual;
    constexpr DecodedPictures kLarge = DecodedPictures::large;
    const ScalingCase cases[] = {
        {1, 176, 144, 2, kReader, kUsual},
        {2, 176, 144, 2, kReader, kUsual},
        {3, 176, 144, 2, kReader, kUsual},
        {4, 176, 144, 2, kOwnThread, kUsual},
        {16, 320, 240, 2, kOwnThread, kUsual},
        {2, 640, 480, 2, kReader, kUsual},
        {2, 1920, 1080, 2, kCaller, kLarge},
        {16, 1920, 1080, 2, kWorkers, kLarge},
        {2, 640, 480, 4, kCaller, kLarge},
        {4, 640, 480, 4, kOwnThread, kLarge},
        {3, 1920, 1080, 1, kWorkers, kLarge},
        {4, 1920, 1080, 1, kWorkers, kLarge},
        {16, 3840, 2160, 2, kWorkers, kLarge},
        {4, 1920, 1080, 8, kOwnThread, kLarge}, // one context for pictures too small for more
        {2, 854, 480, 2, kReader, kUsual},
        {2, 854, 480, 2, kCaller, kLarge, kCostly},
        {2, 640, 480, 2, kCaller, kLarge, kCostly},
        {4, 854, 480, 2, kWorkers, kLarge},
        {4, 854, 480, 2, kWorkers, kLarge, kCostly},
        // A decoder on one thread is the long stage from 720p on: its pictures are scaled off
        // the reader's thread.
        {3, 1280, 720, 2, kCaller, kLarge, kOneThread},
        {16, 1280, 720, 2, kOwnThread, kLarge, kOneThread},
        {2, 640, 480, 2, kReader, kUsual, kOneThread},
    };
    for (const ScalingCase &expected : cases) {
        const ThreadPlan plan = planOn(expected.processors, expected.width, expected.height, 0,
                                       expected.divisor, expected.decoding);
        SCOPED_TRACE(describe(expected.processors, expected.width, expected.height,
                              expected.divisor, expected.decoding));
        EXPECT_EQ(plan.scaling, expected.place);
        EXPECT_EQ(plan.decoded, expected.decoded);
        EXPECT_EQ(plan.encoder.contexts > 1, expected.place == kWorkers);
    }
}

// The codecs costly to decode for their pictures' size are the newer ones; what is not known to
// be costly is planned as the older ones are. Whether a decoder works on threads is its own.
TEST(ThreadPlanTest, SourcesAreDecodedAsTheirCodecsDecoderWorks) {
    struct CodecCase {
        AVCodecID codec;
        DecodingCost cost;
        bool threaded;
    };
    const CodecCase cases[] = {
        {AV_CODEC_ID_H264, DecodingCost::heavy, true},
        {AV_CODEC_ID_HEVC, DecodingCost::heavy, true},
        {AV_CODEC_ID_VP9, DecodingCost::heavy, true},
        {AV_CODEC_ID_MPEG4, DecodingCost::light, true},
        {AV_CODEC_ID_H263, DecodingCost::light, false},
        {AV_CODEC_ID_H263P, DecodingCost::light, false}, // phones record H.263+ too
        {AV_CODEC_ID_MJPEG, DecodingCost::light, false},
        {AV_CODEC_ID_NONE, DecodingCost::light, false}, // no decoder at all
    };
    for (const CodecCase &expected : cases) {
        const SourceDecoding decoding = sourceDecoding(expected.codec);
        SCOPED_TRACE(avcodec_get_name(expected.codec));
        EXPECT_EQ(decoding.cost, expected.cost);
        EXPECT_EQ(decoding.threaded, expected.threaded);
    }
    EXPECT_EQ(sourceDecoding(AV_CODEC_ID_AV1).cost, DecodingCost::heavy);
}

// A small output is quickly encoded, so its decoding is the long stage and keeps its threads.
TEST(ThreadPlanTest, PicturesMadeMuchSmallerKeepTheirDecodingThreads) {
    for (const int processors : {2, 4}) {
        const ThreadPlan plan = planOn(processors, 640, 480, 0, 4);
        SCOPED_TRACE(describe(processors, 640, 480) + " into a quarter");
        EXPECT_EQ(plan.decoder.count, processors + 1);
        EXPECT_TRUE(plan.decoder.frameThreaded);
        EXPECT_EQ(plan.encoder.contexts, 1);
    }
}

// Encoding small pictures outlasts their decoding: a long clip shares it between two contexts
// where the processors are there, a short one never starts their threads.
TEST(ThreadPlanTest, LongClipsOfSmallPicturesShareTheirEncodingWhereTheProcessorsAre) {
    struct SharingCase {
        int processors;
        int width;
        int height;
        std::int64_t frames;
        int encoderContexts;
        SourceDecoding decoding = {};
    };
    constexpr std::int64_t kFiveMinutes = 5 * 60 * 15;
    const SharingCase cases[] = {
        {4, 176, 144, kFiveMinutes, 2},
        {16, 176, 144, kFiveMinutes, 2},
        {16, 320, 240, kFiveMinutes, 2},
        {16, 176, 144, 6 * 15, 1},      // a short clip
        {3, 176, 144, kFiveMinutes, 1}, // no processors to spare
        {2, 176, 144, kFiveMinutes, 1},
        {16, 640, 480, kFiveMinutes, 1, kOneThread}, // not small, though on one thread
    };
    for (const SharingCase &expected : cases) {
        const ThreadPlan plan = planOn(expected.processors, expected.width, expected.height,
                                       expected.frames, 2, expected.decoding);
        SCOPED_TRACE(
            describe(expected.processors, expected.width, expected.height, expected.frames));
        EXPECT_EQ(plan.encoder.contexts, expected.encoderContexts);
        EXPECT_EQ(plan.decoder.count, 1);
        // Shared, the contexts' workers scale too: no scaler beside the reader.
        const bool shared = expected.encoderContexts > 1;
        const ScalingPlace unshared =
            expected.processors >= 4 ? ScalingPlace::scalingThread : ScalingPlace::videoReader;
        EXPECT_EQ(plan.scaling, shared ? ScalingPlace::encoderWorkers : unshared);
        EXPECT_EQ(plan.decoded, shared ? DecodedPictures::sharedSmall : DecodedPictures::usual);
    }
}

} // namespace
