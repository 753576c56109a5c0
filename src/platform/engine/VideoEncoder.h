// Encoding: MPEG-4 Part 2 Simple Profile (no B-frames), FourCC XVID, square pixels, at the
// output's constant frame rate.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/OutputFormat.h"

namespace veltrano::platform::engine {

struct VideoFormat : VideoSettings {
    int threads = 1;
};

class VideoEncoder {
public:
    using PacketSink = std::function<EngineError(AVPacket &)>;

    // paramErr, naming the settings, when the encoder will not take them.
    static std::unique_ptr<VideoEncoder> open(const VideoFormat &format, EngineError &error);

    // Encodes `picture` at output frame number `tick` (nullptr: the end, drain) and hands each
    // finished packet, in the output's time base, to `sink`.
    EngineError encode(AVFrame *picture, std::int64_t tick, const PacketSink &sink);

    const AVCodecContext &context() const { return *m_context; }

private:
    explicit VideoEncoder(CodecContextPtr context);

    CodecContextPtr m_context;
    PacketPtr m_packet;
};

} // namespace veltrano::platform::engine
