// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/ThreadPlan.h"

#include <algorithm>
#include <thread>

#include <sched.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace veltrano::platform::engine {
namespace {

// Below these areas one thread is the fastest: on a 176x144 clip the libraries' automatic
// thread count made the whole job several times slower (bench/run-export-bench).
constexpr long kThreadedDecodeArea = 640L * 360L;
constexpr long kThreadedEncodeArea = 320L * 240L;
constexpr long kThreadedScaleArea = 1280L * 720L;
constexpr int kMaxScalerThreads = 4;
// Each frame thread of the decoder holds about two full-size pictures (some 10 MB at 1080p):
// past nine the memory outgrows the tool's whole conversion.
constexpr int kMaxDecoderCores = 8;
// Below 1080p a picture's decoding takes about as long as the encoding of its half, so beside
// several encoder contexts the decoder gets half the processors: on four and eight a 720p clip
// then took as long or 5 % less and 9 and 17 MB less memory, a 640x480 one 15 % less on eight
// (bench/run-export-bench). More frame threads only waited on each other.
constexpr long kFullDecoderArea = 1920L * 1080L;
constexpr int kMinSharedDecoderCores = 2;
// Scaling and encoding take about a third of the processor time of a 1080p export into
// 960x540 (2.2 of 7 CPU seconds, bench/run-export-bench), so the contexts get a third of the
// processors and one more to ride out their turns at the groups. Each holds its own pictures
// (some 5 MB): four keep pace with the decoder on its nine threads.
constexpr int kCoresPerEncoder = 3;
constexpr int kMaxEncoderContexts = 4;
// The video's reader, the sound's, the scaler and the calling thread.
constexpr int kStagesWithScalingThread = 4;
// A decoder on one thread sets the export's pace. Beside it a context took 2.2 times as long to
// encode a picture as the decoder to decode one of its size (1280x720 MJPEG kept at its size:
// 8.2 ms against 3.6, export driver), so there are as many contexts as keep up with it, with a
// margin: two and a half encodings a decoding. Into 640x360 one context was as fast as four and
// 8 MB leaner; at its own size three were 3 % slower than four and 8 MB leaner.
constexpr long kEncodingHalvesPerDecoding = 5;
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
    if (outputArea >= kThreadedEncodeArea) {
        plan.encoderContexts = std::clamp(available / kCoresPerEncoder + 1, 1, kMaxEncoderContexts);
    }
    const bool largeSource = sourceArea >= kThreadedDecodeArea;
    if (largeSource && !decoding.threaded) {
        const long keepingUp =
            (kEncodingHalvesPerDecoding * outputArea + 2 * sourceArea - 1) / (2 * sourceArea);
        plan.encoderContexts = static_cast<int>(std::min<long>(plan.encoderContexts, keepingUp));
    }
    // Pictures below 720p whose half is worth encoding on threads: with one encoder context
    // (two processors) the reader decodes while the calling thread encodes, a processor each,
    // and frame threads only add their hand-over (640x480 on two processors: MPEG-4 8-19 %
    // faster on one thread, H.264 Baseline as fast, 3-7 MB less). Larger ones outlast their
    // encoding, and so do costly codecs: 854x480 H.264 High on two processors took 0.95 s on
    // one thread, 0.77 on frame threads (export driver), the tool 0.94.
    const bool decoderKeepsPace = decoding.cost == DecodingCost::light &&
                                  plan.encoderContexts == 1 && outputArea >= kThreadedEncodeArea &&
                                  sourceArea < kThreadedScaleArea;
    // Past those, decoding is the long stage, and its full-size pictures are costly to hold.
    plan.fewQueuedPictures = largeSource && !decoderKeepsPace;
    if (plan.fewQueuedPictures && decoding.threaded) {
        const bool sharesProcessors = plan.encoderContexts > 1 && sourceArea < kFullDecoderArea;
        const int decoderCores =
            sharesProcessors ? std::clamp(available / 2, kMinSharedDecoderCores, kMaxDecoderCores)
                             : std::min(available, kMaxDecoderCores);
        // One more than the cores: a frame thread waiting on its reference picture leaves a
        // core idle otherwise (measured: 4 % faster on two cores, the same on sixteen).
        plan.decoderThreads = decoderCores + 1;
        plan.frameThreadedDecoding = true;
    }
    // With several contexts each worker scales whichever decoded picture waits, side by side;
    // one context's pictures are scaled one after another, which a threaded scaler speeds up
    // unless a decoder on one thread is slower still (1280x720 MJPEG into 640x360: as fast on
    // one scaling thread as on four, and 1.4 MB leaner).
    if (sourceArea >= kThreadedScaleArea && plan.encoderContexts == 1 && decoding.threaded) {
        plan.scalerThreads = std::min(available, kMaxScalerThreads);
    }
    // One context encodes on the calling thread. The pictures of a decoder that is the long stage
    // are scaled there too unless a scaling thread takes them, and then it only encodes. Measured
    // with the export driver on 15 processors: 3840x2160 into 1920x1080 1.17 to 0.90 s, 640x480
    // into 160x120 0.28 to 0.21, 1920x1080 kept at its size 1.98 to 1.88; on four 2-6 % less;
    // 1920x1080 into 176x144, which waits on the decoder, as fast. It costs the memory of the
    // few pictures queued on each side of it.
    const bool oneContext = plan.encoderContexts == 1;
    plan.scalingThread = oneContext && available >= kStagesWithScalingThread;
    plan.scaleWhileReading = oneContext && (!plan.fewQueuedPictures || plan.scalingThread);
    // Encoding small pictures still takes longer than decoding them (176x144 into 88x72: 2.1
    // against 1.4 billion instructions for 5 minutes), so on a long clip two contexts share the
    // groups. A short clip would pay their start-up for nothing. Their workers scale too, as for
    // large pictures: a scaling thread beside them held a malloc arena and a queue of pictures of
    // its own (bench/run-export-bench, 4 processors: 0.2-0.3 MiB less, and no slower).
    if (plan.scalingThread && !largeSource &&
        outputArea * outputFrames >= kSharedSmallEncodingWork) {
        plan.encoderContexts = kSmallPictureContexts;
        plan.scaleWhileReading = false;
        plan.scalingThread = false;
        plan.sharedSmallPictures = true;
    }
    return plan;
}

} // namespace veltrano::platform::engine
