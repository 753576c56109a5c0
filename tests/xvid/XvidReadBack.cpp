// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "xvid/XvidReadBack.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <xvid.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/common.h>
}

namespace veltrano::test {
namespace {

// Decodes one video with both the Xvid library and FFmpeg and measures how far the two luma
// pictures differ. Either readBackWithXvid() overload hands its packets in order to a DecoderPair,
// which runs both decoders, compares their output block by block, reads the time code from the
// bitstream and appends a DecodedFrame to the shared XvidReadBack. A failure is reported through
// that object's error text, which also stops the reading loops; frames gathered before it stay in
// the result. The small structs let unique_ptr release FFmpeg's objects.
struct InputCloser {
    // FFmpeg takes the pointer's address so that it can null it; here that is only the parameter's
    // own copy.
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct DecoderFreer {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct ParametersFreer {
    void operator()(AVCodecParameters *parameters) const { avcodec_parameters_free(&parameters); }
};
struct PacketFreer {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

// Takes the sum of squared differences, not their mean. No error or no samples gives
// kIdenticalPsnr, which avoids dividing by zero and also caps every other result. For a 16x16
// block that is off by 1 everywhere, the sum is 256, the mean 1 and the result about 48.1 dB.
double psnr(double squaredError, std::int64_t samples) {
    if (squaredError <= 0 || samples == 0) {
        return kIdenticalPsnr;
    }
    const double mse = squaredError / static_cast<double>(samples);
    return std::min(kIdenticalPsnr, 10.0 * std::log10(255.0 * 255.0 / mse));
}

struct Luma {
    const std::uint8_t *data;
    int stride;
};

// The frame's PSNR and its worst 16x16 block's (blocks at the edges hold what lies inside).
void compare(Luma xvid, Luma ffmpeg, int width, int height, DecodedFrame &frame) {
    double total = 0;
    frame.worstBlockPsnr = kIdenticalPsnr;
    for (int top = 0; top < height; top += 16) {
        for (int left = 0; left < width; left += 16) {
            double block = 0;
            // At a width of 40 the last block covers columns 32 to 39, and its error is divided by
            // the samples it really has.
            const int bottom = std::min(height, top + 16);
            const int right = std::min(width, left + 16);
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    const int difference =
                        xvid.data[y * xvid.stride + x] - ffmpeg.data[y * ffmpeg.stride + x];
                    block += difference * difference;
                }
            }
            total += block;
            frame.worstBlockPsnr =
                std::min(frame.worstBlockPsnr, psnr(block, (bottom - top) * (right - left)));
        }
    }
    // Computed from the summed error, not by averaging the blocks' decibels. The cast makes the
    // product 64-bit.
    frame.framePsnr = psnr(total, static_cast<std::int64_t>(width) * height);
}

// A VOP header's time code: the whole seconds since the previous VOP (in unary) and the ticks
// into the second, for a stream whose clock has `clock` ticks a second. False without one.
bool readVopTime(const AVPacket &packet, int clock, std::int64_t &seconds, std::int64_t &ticks) {
    // The MPEG-4 start code of a VOP; other headers may come before it in the packet.
    const std::uint8_t code[] = {0x00, 0x00, 0x01, 0xB6};
    const std::uint8_t *end = packet.data + packet.size;
    const std::uint8_t *start = std::search(static_cast<const std::uint8_t *>(packet.data), end,
                                            std::begin(code), std::end(code));
    if (start == end) {
        return false;
    }
    // Counted in bits from the packet's start: with the start code at byte 0, reading begins at
    // bit 34, after 32 bits of code and 2 of type.
    std::size_t bit = static_cast<std::size_t>(start - packet.data + 4) * 8 + 2; // past the type
    // Reads the highest bit of each byte first. Past the packet's end it gives 0, which also ends
    // the unary loop below.
    const auto next = [&] {
        const std::size_t at = bit++;
        return at / 8 < static_cast<std::size_t>(packet.size) &&
               ((packet.data[at / 8] >> (7 - at % 8)) & 1) != 0;
    };
    seconds = 0;
    while (next()) {
        ++seconds;
    }
    if (!next()) {
        return false; // the marker
    }
    // The field is as wide as the largest tick, clock - 1, needs: 5 bits for a clock of 25 (24 is
    // 11000) and 15 for 30000. It is never narrower than 1 bit.
    const int bits = std::max(1, av_log2(static_cast<unsigned>(std::max(1, clock - 1))) + 1);
    ticks = 0;
    for (int index = 0; index < bits; ++index) {
        ticks = ticks << 1 | (next() ? 1 : 0);
    }
    // A second marker bit closes the field; if it is 0 the time code is rejected.
    return next();
}

// The Xvid library's decoder, fed one AVI chunk at a time. It is told the container's FourCC,
// as a player hands it over: told XVID, it decodes the picture beyond the edge the Xvid way,
// and a stream written otherwise drifts from there (without it the drift did not show).
class XvidDecoder {
public:
    // The library's global set-up has to come before a decoder is created. A failed creation
    // leaves the handle null, which ready() reports.
    explicit XvidDecoder(std::uint32_t fourCC) {
        xvid_gbl_init_t init{};
        init.version = XVID_VERSION;
        xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr);
        xvid_dec_create_t create{};
        create.version = XVID_VERSION;
        create.fourcc = static_cast<int>(fourCC);
        if (xvid_decore(nullptr, XVID_DEC_CREATE, &create, nullptr) == 0) {
            m_handle = create.handle;
        }
    }
    ~XvidDecoder() {
        if (m_handle != nullptr) {
            xvid_decore(m_handle, XVID_DEC_DESTROY, nullptr, nullptr);
        }
    }
    // A copy would hold the same handle, and both destructors would destroy it.
    XvidDecoder(const XvidDecoder &) = delete;
    XvidDecoder &operator=(const XvidDecoder &) = delete;

    bool ready() const { return m_handle != nullptr; }

    // Decodes the chunk's headers and its one picture into a plane of `width` x `height`. False
    // when the library refuses it or finds no picture in it.
    bool decode(const AVPacket &packet, int width, int height, DecodedFrame &frame) {
        m_luma.assign(static_cast<std::size_t>(width) * height, 0);
        // One vector holds both chroma planes, their sides rounded up: a 5x3 picture needs 3x2
        // samples for each, 12 in all. The second plane starts halfway through.
        m_chroma.assign(static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2) * 2, 0);
        int offset = 0;
        while (offset < packet.size) {
            xvid_dec_frame_t input{};
            input.version = XVID_VERSION;
            input.bitstream = packet.data + offset;
            input.length = packet.size - offset;
            input.output.csp = XVID_CSP_PLANAR;
            input.output.plane[0] = m_luma.data();
            input.output.stride[0] = width;
            input.output.plane[1] = m_chroma.data();
            input.output.plane[2] = m_chroma.data() + m_chroma.size() / 2;
            input.output.stride[1] = input.output.stride[2] = (width + 1) / 2;
            xvid_dec_stats_t stats{};
            stats.version = XVID_VERSION;
            // The call returns the bytes it consumed, and the next round starts behind them.
            // Stopping at zero or less also keeps the loop from running for ever on the same
            // bytes.
            const int used = xvid_decore(m_handle, XVID_DEC_DECODE, &input, &stats);
            if (used <= 0) {
                return false;
            }
            offset += used;
            // Headers report a type that is not positive, so the loop goes on to the picture. Only
            // then is stats.data.vop read, as it shares a union with the header's values.
            if (stats.type > 0) {
                frame.key = stats.type == XVID_TYPE_IVOP;
                frame.xvidSeconds = stats.data.vop.time_base;
                return true;
            }
        }
        return false;
    }

    // A view into the decoder's own buffer, overwritten by the next decode().
    Luma luma(int width) const { return {m_luma.data(), width}; }

private:
    void *m_handle = nullptr;
    std::vector<std::uint8_t> m_luma;
    std::vector<std::uint8_t> m_chroma;
};

} // namespace

// Without frames this gives kIdenticalPsnr, so the value means something only together with
// `frames` and `error`.
double XvidReadBack::worstBlockPsnr() const {
    double worst = kIdenticalPsnr;
    for (const DecodedFrame &frame : frames) {
        worst = std::min(worst, frame.worstBlockPsnr);
    }
    return worst;
}

double XvidReadBack::worstFramePsnr() const {
    double worst = kIdenticalPsnr;
    for (const DecodedFrame &frame : frames) {
        worst = std::min(worst, frame.framePsnr);
    }
    return worst;
}

// A frame counts once however many of its blocks fall short, and a block at exactly the limit does
// not count.
std::int64_t XvidReadBack::framesWithBlockUnder(double psnr) const {
    return std::count_if(frames.begin(), frames.end(),
                         [psnr](const DecodedFrame &frame) { return frame.worstBlockPsnr < psnr; });
}

namespace {

// Both decoders, fed the same packets one after another.
class DecoderPair {
public:
    // Failures are left in `back.error`, so callers check it before feeding packets. The object
    // keeps a reference to `back`, which has to outlive it.
    DecoderPair(const AVCodecParameters &parameters, XvidReadBack &back)
        : m_back(back), m_picture(av_frame_alloc()), m_xvid(parameters.codec_tag) {
        const AVCodec *codec = avcodec_find_decoder(parameters.codec_id);
        m_ffmpeg.reset(avcodec_alloc_context3(codec));
        if (!m_ffmpeg || avcodec_parameters_to_context(m_ffmpeg.get(), &parameters) < 0) {
            m_back.error = "no decoder for the video";
            return;
        }
        // decode() expects a picture straight after each packet; with frame threading, FFmpeg
        // would hold the first ones back and that would look like a refusal.
        m_ffmpeg->thread_count = 1; // each picture out as its packet goes in
        if (avcodec_open2(m_ffmpeg.get(), codec, nullptr) < 0) {
            m_back.error = "the FFmpeg decoder did not open";
        } else if (!m_xvid.ready()) {
            m_back.error = "the Xvid decoder did not open";
        }
        m_back.width = parameters.width;
        m_back.height = parameters.height;
    }

    // False once either refuses a packet. `position`: its frame in the stream (pictures repeated
    // in empty chunks before it count), or none to count it as the next.
    bool decode(AVPacket &packet, std::int64_t position = AV_NOPTS_VALUE) {
        DecodedFrame frame;
        // With m_index at 3 and a position of 5, the frame gets index 5, two empty chunks are
        // counted and the next index is 6. A position behind m_index is ignored, so indices never
        // run backwards.
        frame.index = position != AV_NOPTS_VALUE && position >= m_index ? position : m_index;
        m_back.emptyChunks += frame.index - m_index;
        m_index = frame.index + 1;
        // An empty chunk takes up an index but reaches neither decoder and adds no entry to
        // `frames`.
        if (packet.size == 0) {
            ++m_back.emptyChunks;
            return true;
        }
        if (!m_xvid.decode(packet, m_back.width, m_back.height, frame)) {
            m_back.error = "the Xvid decoder refused frame " + std::to_string(frame.index);
            return false;
        }
        if (avcodec_send_packet(m_ffmpeg.get(), &packet) < 0 ||
            avcodec_receive_frame(m_ffmpeg.get(), m_picture.get()) < 0) {
            m_back.error = "FFmpeg's decoder refused frame " + std::to_string(frame.index);
            return false;
        }
        // FFmpeg's rows may be padded beyond the width, so its own linesize is passed as the
        // stride.
        compare(m_xvid.luma(m_back.width), {m_picture->data[0], m_picture->linesize[0]},
                m_back.width, m_back.height, frame);
        m_back.clock = m_ffmpeg->framerate.num; // the VOL's vop_time_increment_resolution
        std::int64_t seconds = 0;
        std::int64_t ticks = 0;
        // The header holds only the seconds since the previous VOP, hence the running sum. With a
        // clock of 25, 2 seconds so far and 5 ticks, the time code is 55. If the header cannot be
        // read, the frame's timeCode is left as it was.
        if (readVopTime(packet, m_back.clock, seconds, ticks)) {
            m_seconds += seconds;
            frame.timeCode = m_seconds * m_back.clock + ticks;
        }
        m_back.frames.push_back(frame);
        return true;
    }

private:
    XvidReadBack &m_back;
    std::unique_ptr<AVCodecContext, DecoderFreer> m_ffmpeg;
    std::unique_ptr<AVFrame, FrameFreer> m_picture;
    XvidDecoder m_xvid;
    std::int64_t m_index = 0;
    std::int64_t m_seconds = 0; // counted up from VOP to VOP
};

} // namespace

XvidReadBack readBackWithXvid(const std::string &aviPath) {
    XvidReadBack back;
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, aviPath.c_str(), nullptr, nullptr) < 0) {
        back.error = "cannot open " + aviPath;
        return back;
    }
    // Ownership starts only here, because avformat_open_input frees the context itself when it
    // fails.
    std::unique_ptr<AVFormatContext, InputCloser> input(opened);
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0 || avformat_find_stream_info(input.get(), nullptr) < 0) {
        back.error = "no video stream in " + aviPath;
        return back;
    }
    DecoderPair decoders(*input->streams[stream]->codecpar, back);
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    while (back.error.empty() && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            decoders.decode(*packet, packet->pts); // AVI: the chunk's frame number
        }
        // The packet is reused, so its data is released after each read, including packets of
        // other streams.
        av_packet_unref(packet.get());
    }
    return back;
}

// There is no container to describe the video, so size, codec and FourCC are filled in by hand;
// the XVID tag selects the Xvid way beyond the picture's edge. Without positions, each packet
// counts as the next frame.
XvidReadBack readBackWithXvid(const std::vector<std::vector<std::uint8_t>> &packets, int width,
                              int height) {
    XvidReadBack back;
    std::unique_ptr<AVCodecParameters, ParametersFreer> parameters(avcodec_parameters_alloc());
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = AV_CODEC_ID_MPEG4;
    parameters->codec_tag = MKTAG('X', 'V', 'I', 'D');
    parameters->width = width;
    parameters->height = height;
    DecoderPair decoders(*parameters, back);
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    for (const std::vector<std::uint8_t> &data : packets) {
        // av_new_packet adds the zeroed padding that FFmpeg's bitstream readers need behind the
        // data, which a plain vector lacks. An empty vector becomes a packet of size 0 and is
        // counted as an empty chunk.
        if (!back.error.empty() || av_new_packet(packet.get(), static_cast<int>(data.size())) < 0) {
            break;
        }
        std::copy(data.begin(), data.end(), packet->data);
        decoders.decode(*packet);
        av_packet_unref(packet.get());
    }
    return back;
}

} // namespace veltrano::test
