// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding: MPEG-4 Part 2 Simple Profile (no B-frames), FourCC XVID, square pixels, at the
// output's constant frame rate, by the Xvid library (libavcodec's libxvid). FFmpeg's own MPEG-4
// encoder and the Xvid decoder disagree on the picture beyond the visible edge when a side is not
// a multiple of 16, and the drift grows until the next key frame; Xvid's streams decode to the
// same picture in both.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/timing/OutputFormat.h"

namespace veltrano::platform::engine {

// The encoder by its libavcodec name, for the start-up check.
inline constexpr const char *kVideoEncoderName = "libxvid";

class VideoEncoder {
public:
    using PacketSink = std::function<EngineError(AVPacket &)>;

    // qtmlUnavailableErr when the libraries lack the encoder; paramErr, naming the settings,
    // when the encoder will not take them.
    static std::unique_ptr<VideoEncoder> open(const VideoSettings &format, EngineError &error);

    // Whether a picture must be a key frame (it starts a key-frame group, so that contexts can
    // take turns at the groups whatever each has seen before) or is one only where the encoder
    // chooses (a scene change).
    enum class KeyFrame { forced, whereChosen };

    // Encodes `picture` at output frame number `tick` (nullptr: the end, drain) and hands each
    // finished packet, in the output's time base, to `sink`. Ticks may leave gaps (pictures
    // repeated by the container): the encoder counts its pictures, not the ticks, and spends
    // the bit rate's share of one frame (bitRate x timeBase) on each picture it is given.
    EngineError encode(AVFrame *picture, std::int64_t tick, KeyFrame key, const PacketSink &sink);

    const AVCodecContext &context() const { return *m_context; }

private:
    explicit VideoEncoder(CodecContextPtr context);

    CodecContextPtr m_context;
    PacketPtr m_packet;
};

} // namespace veltrano::platform::engine
