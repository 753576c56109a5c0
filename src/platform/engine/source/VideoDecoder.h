// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding the source's video track.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

// How far the output reduces the decoded pictures.
enum class OutputReduction { lessThanHalf, halfOrMore };

// halfOrMore when the output has at most a quarter of the source's area.
OutputReduction outputReduction(int sourceWidth, int sourceHeight, int outputWidth,
                                int outputHeight);

// The decoder's threads: how many, and whether they decode whole pictures side by side (frame
// threads) or only the slices of one.
struct DecoderThreads {
    int count = 1;
    bool frameThreaded = false;
};

class VideoDecoder {
public:
    using FrameSink = std::function<EngineError(AVFrame &)>;

    // cannotExportErr when the libraries hold no decoder for the track's codec.
    static std::unique_ptr<VideoDecoder> open(const AVStream &stream, DecoderThreads threads,
                                              OutputReduction reduction, EngineError &error);

    // Decodes `packet` (nullptr: the end, flush) and hands each picture to `sink`. A packet the
    // decoder refuses as damaged is skipped; the pictures around it still come.
    EngineError decode(const AVPacket *packet, const FrameSink &sink);

    // Pictures that were refused as damaged or came out patched up by the decoder.
    int damagedPictures() const { return m_damagedPictures; }

private:
    explicit VideoDecoder(CodecContextPtr context);
    EngineError receiveFrames(const FrameSink &sink);

    CodecContextPtr m_context;
    FramePtr m_frame;
    int m_damagedPictures = 0;
};

} // namespace veltrano::platform::engine
