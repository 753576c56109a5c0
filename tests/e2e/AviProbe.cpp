/*
 * Opens a movie with libavformat, notes the first video stream's size and tag and whether an audio
 * stream exists, then reads the file to its end to count that video stream's packets. Smart
 * pointers own the format context and the packet, so each return path frees them. A file that
 * cannot be opened or analysed gives back the defaults, with opened still false.
 */
#include "AviProbe.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace veltrano::e2e {

namespace {

struct InputCloser {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct PacketFreer {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

std::string fourCC(unsigned tag) {
    std::string text;
    // The first character sits in the lowest byte: 0x44495658 gives "XVID". A tag of 0 gives four
    // NUL characters, not an empty string.
    for (int i = 0; i < 4; ++i)
        text += static_cast<char>((tag >> (8 * i)) & 0xFF);
    return text;
}

} // namespace

AviInfo probeAvi(const std::string &path) {
    AviInfo info;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return info;
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return info;
    info.opened = true;
    info.format = context->iformat->name;
    int video = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters *parameters = context->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && video < 0) {
            video = static_cast<int>(i);
            info.width = parameters->width;
            info.height = parameters->height;
            info.videoTag = fourCC(parameters->codec_tag);
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            info.hasAudio = true;
        }
    }
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        // Adds 1 or 0. Without a video stream, video stays -1, matches no packet and the count
        // stays 0.
        info.videoPackets += packet->stream_index == video;
        av_packet_unref(packet.get());
    }
    return info;
}

} // namespace veltrano::e2e
