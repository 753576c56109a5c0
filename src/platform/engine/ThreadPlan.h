// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Threads sized to the work. Small pictures decode and encode fastest on one thread each (thread
// start-up and hand-over cost more than the frame itself), though a long clip pays two encoder
// contexts back where the processors are there; large ones want frame-threaded
// decoding and several encoder contexts taking turns at the key-frame groups, each scaling
// pictures too (or, with one context, a threaded scaler). A decoder that works on one thread
// sets the pace of the whole export, and gets only the contexts that keep up with it.
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace veltrano::platform::engine {

// The most the scaled pictures waiting for their encoder contexts may take: some 43 of 960x540,
// two thirds of a group. A whole group was no faster on 16 processors and took 7 to 9 MB more.
inline constexpr std::int64_t kWaitingPictureBytes = 32L << 20;

struct ThreadPlan {
    int decoderThreads = 1;
    bool frameThreadedDecoding = false;
    int encoderContexts = 1;
    int scalerThreads = 1; // for each context's scaler
    // With one context the pictures are scaled between the reader and the calling thread, as
    // they are decoded: small ones on the video's reading thread (there the decoder leaves room,
    // while encoding and writing fill the calling thread), or on a scaling thread.
    bool scaleWhileReading = false;
    // Large decoded pictures are costly to hold and cheap to hand over one by one: few wait
    // between the reader and the encoder, and each goes on at once.
    bool fewQueuedPictures = false;
    // The scaling on a thread of its own beside the reader when there are processors for it
    // too: then the calling thread only encodes.
    bool scalingThread = false;
    // Small pictures of a long clip go to two contexts whose workers scale them: those waiting
    // are still the decoder's, each one more it must allocate, so few wait.
    bool sharedSmallPictures = false;
};

// What the source's codec costs to decode for a picture of its size: H.264, HEVC, VP9 and AV1
// (arithmetic coding, B-frames, in-loop filters) more than MPEG-4 Part 2 and H.263 (on one
// thread 854x480 H.264 High took 6.3 ns a pixel, Baseline 640x480 4.4, 720x480 MPEG-4 2.7).
enum class DecodingCost { light, heavy };

// The source's decoder as the plan sees it: what its codec costs, and whether it can spread
// the stream over threads (the MJPEG and H.263 decoders, among others, work on one).
struct SourceDecoding {
    DecodingCost cost = DecodingCost::light;
    bool threaded = true;
};

SourceDecoding sourceDecoding(AVCodecID codec);

// The processors this process may run on (its affinity), not all the machine has.
int allowedProcessors();

// `outputFrames`: how many frames the export writes (its length on the output's frame rate);
// `processors`: how many it may run on.
ThreadPlan planThreads(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight,
                       std::int64_t outputFrames, SourceDecoding decoding,
                       int processors = allowedProcessors());

} // namespace veltrano::platform::engine
