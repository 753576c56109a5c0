// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding: MPEG-4 Part 2 Simple Profile (no B-frames), FourCC XVID, square pixels, at the
// output's constant frame rate.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/timing/OutputFormat.h"

namespace veltrano::platform::engine {

class VideoEncoder {
public:
    using PacketSink = std::function<EngineError(AVPacket &)>;

    // paramErr, naming the settings, when the encoder will not take them. `contexts`: how many
    // contexts take turns at the stream's key-frame groups, this one among them.
    static std::unique_ptr<VideoEncoder> open(const VideoSettings &format, EngineError &error,
                                              int contexts = 1, int sliceThreads = 1);

    // Whether a picture must be a key frame (it starts a key-frame group, so that contexts can
    // take turns at the groups whatever each has seen before) or is one only where the encoder
    // chooses (a scene change).
    enum class KeyFrame { forced, whereChosen };

    // Encodes `picture` at output frame number `tick` (nullptr: the end, drain) and hands each
    // finished packet, in the output's time base, to `sink`.
    EngineError encode(AVFrame *picture, std::int64_t tick, KeyFrame key, const PacketSink &sink);

    const AVCodecContext &context() const { return *m_context; }

private:
    explicit VideoEncoder(CodecContextPtr context);
    // Gives the first predicted pictures a quantiser from the first key frame's `packet`.
    void followFirstKeyFrame(const AVPacket &packet);

    CodecContextPtr m_context;
    PacketPtr m_packet;
    bool m_coldStart = false; // the first key frame is still to come
};

} // namespace veltrano::platform::engine
