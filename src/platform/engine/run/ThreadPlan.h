// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The export's plan, made once from the movie and the machine: the threads each stage gets and
// where the pictures are scaled. Small pictures decode and encode fastest on one thread each
// (thread start-up and hand-over cost more than the frame itself), though a long clip pays two
// encoder contexts back where the processors are there; large ones want frame-threaded
// decoding and several encoder contexts taking turns at the key-frame groups, each scaling
// pictures too (or, with one context, a threaded scaler). A decoder that works on one thread
// sets the pace of the whole export, and gets only the contexts that keep up with it.
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "platform/engine/encode/EncoderThreads.h"
#include "platform/engine/source/VideoDecoder.h"

namespace veltrano::platform::engine {

// Where the decoded pictures are scaled to the output's size (and turned upright).
enum class ScalingPlace {
    // Several encoder contexts: on whichever of their workers is free, on the calling thread
    // when every one is busy.
    encoderWorkers,
    // One context, with processors for every stage: on a thread of its own between the video's
    // reader and the calling thread, which then only encodes.
    scalingThread,
    // One context, small pictures: on the video's reader as they are decoded (the decoder
    // leaves room there, while encoding and writing fill the calling thread).
    videoReader,
    // One context, a decoder that is the long stage: on the calling thread before it encodes.
    callingThread,
};

// How many decoded pictures wait on their way to be scaled.
enum class DecodedPictures {
    // As many as ride out the decoder's unevenness.
    usual,
    // Large ones, costly to hold and cheap to hand over one by one: few, each going on at once.
    large,
    // Small ones of a long clip shared by two contexts: those waiting are still the decoder's,
    // each one more it must allocate, so fewer wait.
    sharedSmall,
};

struct ThreadPlan {
    DecoderThreads decoder;
    EncoderThreads encoder;
    ScalingPlace scaling = ScalingPlace::videoReader;
    DecodedPictures decoded = DecodedPictures::usual;
};

// What the source's codec costs to decode for a picture of its size: H.264, HEVC, VP9 and AV1
// (arithmetic coding, B-frames, in-loop filters) more than MPEG-4 Part 2 and H.263.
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
