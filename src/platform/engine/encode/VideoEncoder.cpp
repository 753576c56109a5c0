// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/encode/VideoEncoder.h"

#include <string>

extern "C" {
#include <libavutil/opt.h>
}

namespace veltrano::platform::engine {
namespace {

std::uint32_t fourCC(OSType code) {
    // AVI keeps the first character in the lowest byte.
    return MKTAG(code >> 24, (code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF);
}

// The widest motion search buys picture for the bytes at little cost. The encoder's other tools
// (trellis quantisation, rate-distortion decisions, adaptive quantisation, MPEG quantisation,
// the better AC prediction) cost time or bit rate for little or no gain at the export's rates,
// and four motion vectors a macroblock make FFmpeg's decoder and Xvid's disagree.
void chooseTools(AVCodecContext &context) {
    av_opt_set_int(context.priv_data, "me_quality", 6, 0);
}

std::string refusal(const VideoSettings &format, const EngineError &failure) {
    return "the MPEG-4 encoder refused a " + std::to_string(format.width) + " x " +
           std::to_string(format.height) + " picture at " + std::to_string(format.frameRate.num) +
           "/" + std::to_string(format.frameRate.den) + " frames a second (" + failure.reason + ")";
}

} // namespace

VideoEncoder::VideoEncoder(CodecContextPtr context)
    : m_context(std::move(context)), m_packet(makePacket()) {}

std::unique_ptr<VideoEncoder> VideoEncoder::open(const VideoSettings &format, EngineError &error) {
    const AVCodec *codec = avcodec_find_encoder_by_name(kVideoEncoderName);
    if (codec == nullptr) {
        error = engineError(qtmlUnavailableErr, "the Xvid MPEG-4 encoder (libxvid) is missing");
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        error = engineError(memFullErr, "out of memory opening the MPEG-4 encoder");
        return nullptr;
    }
    context->width = format.width;
    context->height = format.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->sample_aspect_ratio = AVRational{1, 1};
    context->time_base = format.timeBase;
    context->framerate = format.frameRate;
    context->max_b_frames = 0;
    context->gop_size = format.keyFrameInterval;
    context->bit_rate = format.bitRate;
    context->codec_tag = fourCC(kVideoFourCC);
    chooseTools(*context);
    const int result = avcodec_open2(context.get(), codec, nullptr);
    if (result < 0) {
        error =
            engineError(paramErr, refusal(format, libraryError("avcodec_open2", result, paramErr)));
        return nullptr;
    }
    // The encoder replaces a time base with terms it cannot store by a rate of its own; the
    // stream would then run at another rate than the AVI says.
    if (av_cmp_q(context->time_base, format.timeBase) != 0) {
        error = engineError(paramErr, refusal(format, engineError(paramErr, "it changed the rate "
                                                                            "to its own")));
        return nullptr;
    }
    error = noError();
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(context)));
}

EngineError VideoEncoder::encode(AVFrame *picture, std::int64_t tick, KeyFrame key,
                                 const PacketSink &sink) {
    if (picture != nullptr) {
        picture->pts = tick;
        picture->pict_type = key == KeyFrame::forced ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    }
    int result = avcodec_send_frame(m_context.get(), picture);
    if (result < 0 && result != AVERROR_EOF) {
        return libraryError("avcodec_send_frame (MPEG-4 encoder)", result, ioErr);
    }
    for (;;) {
        result = avcodec_receive_packet(m_context.get(), m_packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return noError();
        }
        if (result < 0) {
            return libraryError("avcodec_receive_packet (MPEG-4 encoder)", result, ioErr);
        }
        EngineError error = sink(*m_packet);
        av_packet_unref(m_packet.get());
        if (error.failed()) {
            return error;
        }
    }
}

} // namespace veltrano::platform::engine
