// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/encode/VideoEncoder.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace veltrano::platform::engine {
namespace {

std::uint32_t fourCC(OSType code) {
    // AVI keeps the first character in the lowest byte.
    return MKTAG(code >> 24, (code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF);
}

// The bits of one picture at the bit rate: the encoder takes no tolerance below it.
int frameBits(const AVCodecContext &context) {
    return static_cast<int>(
        std::ceil(static_cast<double>(context.bit_rate) * av_q2d(context.time_base)));
}

// A context's rate control starts knowing nothing of the pictures: it gives the first predicted
// pictures the finest quantiser, and with a context's small share of the tolerance it then pays
// for them with the coarsest for half a second. Contexts that share a stream start cold once
// each, so each gives its first six predicted pictures the quantiser its rate control relates to
// the first key frame's (the I/P factor). SSIM for the same bytes, with it against without, on
// the 1080p test pattern, on grain and on a 720p clip at 0.7 Mbit/s: two contexts 0.9840/0.9842,
// 0.9841/0.9840, 0.9833/0.9831; three 0.9835/0.9825, 0.9841/0.9838, 0.9834/0.9830; four
// 0.9840/0.9811, 0.9841/0.9835, 0.9835/0.9830. One context gains nothing by it: its rate
// control pays back over the whole stream. Until the key frame is out the override is not in
// force.
constexpr int kColdPictures = 6;

// From this output area on, macroblocks are judged by squared error (below).
constexpr long kSquaredErrorArea = 640L * 360L;

bool prepareColdStart(AVCodecContext &context) {
    auto *override = static_cast<RcOverride *>(av_mallocz(sizeof(RcOverride)));
    if (override == nullptr) {
        return false;
    }
    override->start_frame = 1; // after the key frame
    override->end_frame = kColdPictures;
    override->quality_factor = 1.0F;
    context.rc_override = override; // the context frees it
    context.rc_override_count = 0;
    return true;
}

} // namespace

VideoEncoder::VideoEncoder(CodecContextPtr context)
    : m_context(std::move(context)), m_packet(makePacket()) {}

std::unique_ptr<VideoEncoder> VideoEncoder::open(const VideoSettings &format, EngineError &error,
                                                 int contexts, int sliceThreads) {
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    CodecContextPtr context(codec == nullptr ? nullptr : avcodec_alloc_context3(codec));
    if (!context) {
        error = engineError(qtmlUnavailableErr, "the MPEG-4 encoder is missing");
        return nullptr;
    }
    context->width = format.width;
    context->height = format.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->sample_aspect_ratio = AVRational{1, 1};
    context->time_base = format.timeBase;
    context->framerate = format.frameRate;
    context->max_b_frames = 0;
    context->profile = FF_PROFILE_MPEG4_SIMPLE;
    context->gop_size = format.keyFrameInterval;
    context->bit_rate = format.bitRate;
    context->codec_tag = fourCC(kVideoFourCC);
    // Small pictures take four motion vectors a macroblock (Simple Profile): on 88x72 phone
    // footage 5 % fewer bytes for the same picture. Large ones take one, and the encoder judges
    // each macroblock's choices by the squared error of its prediction (what the eye and SSIM
    // weigh) instead of the absolute one: at the same bytes SSIM 0.9847 against 0.9842 on grainy
    // 1080p into 960x540, 0.9851 against 0.9835 on the 1080p test pattern, 0.9802 against
    // 0.9797 on grainy 720p into 640x360, for 4 % more of the encoder's instructions. On 88x72
    // phone footage the same choice cost 6 % more bytes. Rate-distortion macroblock decisions
    // and trellis quantisation were measured too: they tripled the encoder's time for a picture
    // barely better.
    if (static_cast<long>(format.width) * format.height >= kSquaredErrorArea) {
        context->mb_cmp = FF_CMP_SSE;
    } else {
        context->flags |= AV_CODEC_FLAG_4MV;
    }
    // AC prediction of intra blocks (Simple Profile): at the same bytes SSIM 0.9848 against
    // 0.9842 on the 1080p test pattern, the same on grainy footage, and 1 % fewer bytes on phone
    // footage, for 1.7 % more of the encoder's instructions (a choice per intra macroblock).
    context->flags |= AV_CODEC_FLAG_AC_PRED;
    // The rate control lets the bytes drift from the bit rate by up to its tolerance, and each
    // context keeps its own: contexts that share a stream share the default, so together they
    // drift no further than one would (three contexts on 960x540 spent 2 % over the bit rate).
    context->bit_rate_tolerance =
        std::max(context->bit_rate_tolerance / std::max(1, contexts), frameBits(*context));
    if (contexts > 1 && !prepareColdStart(*context)) {
        error = engineError(memFullErr, "out of memory opening the MPEG-4 encoder");
        return nullptr;
    }
    // One thread and one slice unless the plan asks for more: slices cost picture per byte, and
    // the export runs several contexts side by side instead where their pictures can wait.
    context->thread_count = std::max(1, sliceThreads);
    context->thread_type = FF_THREAD_SLICE;
    const int result = avcodec_open2(context.get(), codec, nullptr);
    if (result < 0) {
        const EngineError failure = libraryError("avcodec_open2", result, paramErr);
        error = engineError(failure.code, "the MPEG-4 encoder refused a " +
                                              std::to_string(format.width) + " x " +
                                              std::to_string(format.height) + " picture at " +
                                              std::to_string(format.frameRate.num) + "/" +
                                              std::to_string(format.frameRate.den) +
                                              " frames a second (" + failure.reason + ")");
        return nullptr;
    }
    error = noError();
    auto encoder = std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(context)));
    encoder->m_coldStart = contexts > 1;
    return encoder;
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
        if (m_coldStart) {
            followFirstKeyFrame(*m_packet);
        }
        EngineError error = sink(*m_packet);
        av_packet_unref(m_packet.get());
        if (error.failed()) {
            return error;
        }
    }
}

void VideoEncoder::followFirstKeyFrame(const AVPacket &packet) {
    m_coldStart = false;
    std::size_t size = 0;
    const std::uint8_t *stats = av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, &size);
    const float factor = std::abs(m_context->i_quant_factor);
    if (stats == nullptr || size < 4 || factor <= 0.0F) {
        return;
    }
    // In lambda units, as the rate control takes an override.
    m_context->rc_override[0].qscale =
        static_cast<int>(static_cast<float>(AV_RL32(stats)) / factor);
    m_context->rc_override_count = 1;
}

} // namespace veltrano::platform::engine
