// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/run/ThreadPlan.h"

#include <algorithm>
#include <thread>

#include <sched.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace veltrano::platform::engine {
namespace {

// Below these areas one thread is the fastest: the libraries' automatic thread count made a
// small clip's whole export several times slower.
constexpr long kThreadedDecodeArea = 640L * 360L;
constexpr long kThreadedEncodeArea = 320L * 240L;
constexpr long kThreadedScaleArea = 1280L * 720L;
constexpr int kMaxScalerThreads = 4;
// Each frame thread of the decoder holds about two full-size pictures: past nine the memory
// outgrows the rest of the export.
constexpr int kMaxDecoderCores = 8;
// Below 1080p a picture's decoding takes about as long as the encoding of its half, so beside
// several encoder contexts the decoder gets half the processors; more frame threads only wait
// on each other.
constexpr long kFullDecoderArea = 1920L * 1080L;
constexpr int kMinSharedDecoderCores = 2;
// Scaling and encoding take about a third of the processor time of a large export, so the
// contexts get a third of the processors and one more to ride out their turns at the groups.
constexpr int kCoresPerEncoder = 3;
constexpr int kMaxEncoderContexts = 4;
// The video's reader, the sound's, the scaler and the calling thread.
constexpr int kStagesWithScalingThread = 4;
// A decoder on one thread sets the export's pace: there are as many contexts as keep up with
// it, with a margin, taking one context's encoding of a picture to last two and a half times
// the decoding of one of the source's size.
struct Ratio {
    long numerator;
    long denominator;
};
constexpr Ratio kEncodingToDecodingTime{5, 2};
// A minute of 88x72 at 15 frames a second, in pixels encoded.
constexpr std::int64_t kSharedSmallEncodingWork = 60L * 15L * 88L * 72L;
constexpr int kSmallPictureContexts = 2;

DecodingCost decodingCost(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_VP9:
    case AV_CODEC_ID_AV1:
        return DecodingCost::heavy;
    default:
        return DecodingCost::light;
    }
}

// With one context, where its pictures are scaled: a scaling thread where there are processors
// for every stage, else beside a decoder that leaves room, else before the encoder.
ScalingPlace oneContextScaling(int processors, bool fewQueuedPictures) {
    if (processors >= kStagesWithScalingThread) {
        return ScalingPlace::scalingThread;
    }
    return fewQueuedPictures ? ScalingPlace::callingThread : ScalingPlace::videoReader;
}

} // namespace

SourceDecoding sourceDecoding(AVCodecID codec) {
    constexpr int kThreads =
        AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_OTHER_THREADS;
    const AVCodec *decoder = avcodec_find_decoder(codec);
    return {decodingCost(codec), decoder != nullptr && (decoder->capabilities & kThreads) != 0};
}

int allowedProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int count = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                          ? CPU_COUNT(&allowed)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return std::max(count, 1);
}

ThreadPlan planThreads(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight,
                       std::int64_t outputFrames, SourceDecoding decoding, int processors) {
    const long sourceArea = static_cast<long>(sourceWidth) * sourceHeight;
    const long outputArea = static_cast<long>(outputWidth) * outputHeight;
    const int available = std::max(processors, 1);
    ThreadPlan plan;
    EncoderThreads &encoder = plan.encoder;
    if (outputArea >= kThreadedEncodeArea) {
        encoder.contexts = std::clamp(available / kCoresPerEncoder + 1, 1, kMaxEncoderContexts);
    }
    const bool largeSource = sourceArea >= kThreadedDecodeArea;
    if (largeSource && !decoding.threaded) {
        const Ratio ratio = kEncodingToDecodingTime;
        const long keepingUp = (ratio.numerator * outputArea + ratio.denominator * sourceArea - 1) /
                               (ratio.denominator * sourceArea);
        encoder.contexts = static_cast<int>(std::min<long>(encoder.contexts, keepingUp));
    }
    // Pictures below 720p of a codec cheap to decode, whose half is worth encoding on threads:
    // with one context the reader decodes while the calling thread encodes, a processor each,
    // and frame threads would only add their hand-over.
    const bool decoderKeepsPace = decoding.cost == DecodingCost::light && encoder.contexts == 1 &&
                                  outputArea >= kThreadedEncodeArea &&
                                  sourceArea < kThreadedScaleArea;
    // Past those, decoding is the long stage, and its full-size pictures are costly to hold.
    const bool fewQueuedPictures = largeSource && !decoderKeepsPace;
    if (fewQueuedPictures) {
        plan.decoded = DecodedPictures::large;
    }
    if (fewQueuedPictures && decoding.threaded) {
        const bool sharesProcessors = encoder.contexts > 1 && sourceArea < kFullDecoderArea;
        const int decoderCores =
            sharesProcessors ? std::clamp(available / 2, kMinSharedDecoderCores, kMaxDecoderCores)
                             : std::min(available, kMaxDecoderCores);
        // One more than the cores: a frame thread waiting on its reference picture leaves a
        // core idle otherwise.
        plan.decoder.count = decoderCores + 1;
        plan.decoder.frameThreaded = true;
    }
    // Several contexts' workers scale side by side; one context's pictures are scaled one after
    // another, which a threaded scaler speeds up unless a decoder on one thread is slower still.
    if (sourceArea >= kThreadedScaleArea && encoder.contexts == 1 && decoding.threaded) {
        encoder.scalerThreads = std::min(available, kMaxScalerThreads);
    }
    plan.scaling = encoder.contexts == 1 ? oneContextScaling(available, fewQueuedPictures)
                                         : ScalingPlace::encoderWorkers;
    // Encoding small pictures still takes longer than decoding them, so on a long clip two
    // contexts share the groups, and their workers scale (a scaling thread beside them held
    // memory of its own and was no faster). A short clip would pay their start-up for nothing.
    if (plan.scaling == ScalingPlace::scalingThread && !largeSource &&
        outputArea * outputFrames >= kSharedSmallEncodingWork) {
        encoder.contexts = kSmallPictureContexts;
        plan.scaling = ScalingPlace::encoderWorkers;
        plan.decoded = DecodedPictures::sharedSmall;
    }
    return plan;
}

} // namespace veltrano::platform::engine
