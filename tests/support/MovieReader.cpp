// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MovieReader.h"

#include <functional>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace veltrano::test {

// Opens a movie with libavformat and turns its streams into plain values: stream facts, luma
// pictures, PCM samples or a packet list. The readers open the path anew and hand the context to a
// unique_ptr, so every later return closes it. Those that need decoded data pass a callback to
// decodeTrack(), which runs from the current read position; readMovie() first uses up the packets
// to count them and rewinds before decoding. Input that cannot be opened gives an empty or default
// result, not an exception.
std::string fourCC(std::uint32_t tag) {
    std::string text;
    // The lowest byte comes first, so 0x44495658 gives 0x58, 0x56, 0x49, 0x44, which is XVID.
    for (int i = 0; i < 4; ++i)
        text += static_cast<char>((tag >> (8 * i)) & 0xFF);
    return text;
}

namespace {

struct InputCloser {
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};
struct CodecCloser {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};

// Copies what the container and codec parameters tell; frames and samples stay zero for
// readMovie() to count.
void describe(const AVStream &stream, StreamFacts &facts) {
    const AVCodecParameters &parameters = *stream.codecpar;
    facts.present = true;
    facts.codec = avcodec_get_name(parameters.codec_id);
    facts.tag = parameters.codec_tag;
    const char *profile = avcodec_profile_name(parameters.codec_id, parameters.profile);
    facts.profile = profile != nullptr ? profile : "";
    facts.width = parameters.width;
    facts.height = parameters.height;
    facts.sampleAspectNum = parameters.sample_aspect_ratio.num;
    facts.sampleAspectDen = parameters.sample_aspect_ratio.den;
    facts.frameRate = av_q2d(stream.avg_frame_rate);
    facts.rateNum = stream.avg_frame_rate.num;
    facts.rateDen = stream.avg_frame_rate.den;
    facts.sampleRate = parameters.sample_rate;
    facts.channels = parameters.ch_layout.nb_channels;
    // An unknown duration is AV_NOPTS_VALUE, which is negative, and so becomes 0; 90000 ticks of
    // 1/30000 become 3 seconds.
    facts.seconds = stream.duration > 0 ? stream.duration * av_q2d(stream.time_base) : 0;
}

// Decodes track `index` from where `format` stands, handing each frame to `take` until it
// answers false; at the end an empty packet drains the decoder. False when no decoder opens.
bool decodeTrack(AVFormatContext &format, int index,
                 const std::function<bool(const AVFrame &)> &take) {
    const AVCodecParameters &parameters = *format.streams[index]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(parameters.codec_id);
    std::unique_ptr<AVCodecContext, CodecCloser> context(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(context.get(), &parameters);
    // A codec without a decoder is null here, and avcodec_open2 refuses that, so this one check
    // covers both failures.
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return false;
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    bool taking = true;
    bool more = true;
    // The pass on which reading ends still runs: it sends the null packet, takes the frames the
    // decoder held back, and only then stops the loop.
    while (taking && more) {
        more = av_read_frame(&format, packet) >= 0;
        if (more && packet->stream_index != index) {
            av_packet_unref(packet);
            continue;
        }
        avcodec_send_packet(context.get(), more ? packet : nullptr);
        av_packet_unref(packet);
        // One packet can give no frame or several, so the decoder is emptied before the next
        // packet; a false from take ends both loops.
        while (taking && avcodec_receive_frame(context.get(), frame) == 0) {
            taking = take(*frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return true;
}

// Decodes the whole track (needed where the packets do not tell the sample count).
std::int64_t decodedSamples(AVFormatContext &format, int index) {
    av_log_set_level(AV_LOG_QUIET); // the AMR decoder logs each frame it refuses
    std::int64_t samples = 0;
    // readMovie() has read to the end by now, so without this seek only the drain would be left to
    // decode.
    av_seek_frame(&format, -1, 0, AVSEEK_FLAG_BACKWARD);
    const bool decoded = decodeTrack(format, index, [&](const AVFrame &frame) {
        samples += frame.nb_samples;
        return true;
    });
    return decoded ? samples : -1;
}

} // namespace

MovieFacts readMovie(const std::string &path) {
    MovieFacts facts;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return facts;
    }
    std::unique_ptr<AVFormatContext, InputCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) {
        return facts;
    }
    // Set only after both steps above succeed, as an empty format tells the caller that the file
    // could not be read.
    facts.format = format->iformat->name;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the last one back
    // moves on to the next.
    for (const AVDictionaryEntry *tag = nullptr;
         (tag = av_dict_get(format->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)) != nullptr;) {
        facts.tags[tag->key] = tag->value;
    }
    // A missing stream gives a negative index, which equals no packet's stream_index, so the
    // counting below needs no extra check.
    const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video >= 0) {
        describe(*format->streams[video], facts.video);
    }
    if (audio >= 0) {
        describe(*format->streams[audio], facts.audio);
    }
    AVPacket *packet = av_packet_alloc();
    std::int64_t audioBytes = 0;
    while (av_read_frame(format.get(), packet) >= 0) {
        if (packet->stream_index == video) {
            ++facts.video.frames;
        } else if (packet->stream_index == audio) {
            audioBytes += packet->size;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (audio >= 0) {
        const AVCodecParameters &parameters = *format->streams[audio]->codecpar;
        // block_align is the bytes of one sample across all channels: 32000 bytes of 16-bit stereo
        // at 4 each make 8000. For other codecs the packet size does not give the count, so they
        // are decoded.
        facts.audio.samples =
            parameters.codec_id == AV_CODEC_ID_PCM_S16LE && parameters.block_align > 0
                ? audioBytes / parameters.block_align
                : decodedSamples(*format, audio);
    }
    return facts;
}

namespace {

// In eight-bit levels, also from ten-bit samples (a source of HDR footage).
Picture lumaOf(const AVFrame &frame) {
    Picture picture;
    picture.width = frame.width;
    picture.height = frame.height;
    const bool tenBit = frame.format == AV_PIX_FMT_YUV420P10;
    for (int row = 0; row < frame.height; ++row) {
        // linesize may exceed the width because of padding; only the width is copied, as
        // Picture::at() finds a level at y * width + x.
        const std::uint8_t *line = frame.data[0] + row * frame.linesize[0];
        if (tenBit) {
            const auto *samples = reinterpret_cast<const std::uint16_t *>(line);
            for (int x = 0; x < frame.width; ++x) {
                // Dropping two bits maps 0-1023 to 0-255: 940 becomes 235.
                picture.luma.push_back(static_cast<std::uint8_t>(samples[x] >> 2));
            }
        } else {
            picture.luma.insert(picture.luma.end(), line, line + frame.width);
        }
    }
    return picture;
}

} // namespace

void readPictures(const std::string &path,
                  const std::function<bool(const Picture &, double seconds)> &take) {
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return;
    }
    std::unique_ptr<AVFormatContext, InputCloser> format(raw);
    avformat_find_stream_info(format.get(), nullptr);
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        return;
    }
    const AVStream &stream = *format->streams[index];
    // Times count from the stream's own start: with a 1/30 time base, start 3 and timestamp 33
    // give (33 - 3) / 30 = 1 second.
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    decodeTrack(*format, index, [&](const AVFrame &frame) {
        const double seconds =
            static_cast<double>(frame.best_effort_timestamp - start) * av_q2d(stream.time_base);
        return take(lumaOf(frame), seconds);
    });
}

Picture firstPicture(const std::string &path) {
    Picture first;
    readPictures(path, [&](const Picture &picture, double) {
        // The picture is a temporary of readPictures(), so it is copied; the false then stops
        // decoding after one.
        first = picture;
        return false;
    });
    return first;
}

std::vector<std::int16_t> pcmSamples(const std::string &path) {
    std::vector<std::int16_t> samples;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return samples;
    }
    std::unique_ptr<AVFormatContext, InputCloser> format(raw);
    avformat_find_stream_info(format.get(), nullptr);
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0 || format->streams[index]->codecpar->codec_id != AV_CODEC_ID_PCM_S16LE) {
        return samples;
    }
    decodeTrack(*format, index, [&](const AVFrame &frame) {
        const auto *data = reinterpret_cast<const std::int16_t *>(frame.data[0]);
        // nb_samples counts per channel: 1024 in stereo are 2048 values, all interleaved in
        // data[0] for this codec.
        samples.insert(samples.end(), data, data + frame.nb_samples * frame.ch_layout.nb_channels);
        return true;
    });
    return samples;
}

std::vector<StoredPacket> storedPackets(const std::string &path) {
    std::vector<StoredPacket> packets;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return packets;
    }
    std::unique_ptr<AVFormatContext, InputCloser> format(raw);
    avformat_find_stream_info(format.get(), nullptr);
    AVPacket *packet = av_packet_alloc();
    while (packet != nullptr && av_read_frame(format.get(), packet) >= 0) {
        const AVStream &stream = *format->streams[packet->stream_index];
        const AVMediaType type = stream.codecpar->codec_type;
        // Decode time is preferred because packets are stored in decode order, where reordered
        // pictures make presentation time jump back and forth.
        const std::int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && time != AV_NOPTS_VALUE) {
            packets.push_back({type == AVMEDIA_TYPE_VIDEO,
                               static_cast<double>(time) * av_q2d(stream.time_base),
                               (packet->flags & AV_PKT_FLAG_KEY) != 0, packet->pos, packet->size});
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return packets;
}

} // namespace veltrano::test
