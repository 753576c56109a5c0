// Encoding: MPEG-4 Part 2 Simple Profile (no B-frames), FourCC XVID, square pixels, at the
// output's constant frame rate.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

struct VideoFormat {
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    int threads = 1;
};

class VideoEncoder {
public:
    using PacketSink = std::function<EngineError(AVPacket &)>;

    // paramErr when the encoder will not take the size.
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

// The bit rate for a picture size and rate: enough for clean motion at phone sizes.
std::int64_t videoBitRate(int width, int height, AVRational frameRate);

} // namespace veltrano::platform::engine
