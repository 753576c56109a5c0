// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// makeClip: encodes the synthesised pictures and sound and muxes them into the container.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include "AmrGrouping.h"
#include "ClipGen.h"
#include "EditLists.h"
#include "Synthesis.h"

namespace veltrano::clipgen {
namespace {

struct CodecDeleter {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
// Freeing the context does not close the file behind it, so the file is closed first. `pb` is
// still null when a failure comes before avio_open, for instance when an encoder refuses to open.
struct OutputDeleter {
    void operator()(AVFormatContext *format) const {
        if (format->pb != nullptr) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
    }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputDeleter>;

// Thrown inside this file only; makeClip turns it into a ClipResult.
struct Failure {
    std::string text;
};

// FFmpeg reports errors as negative numbers; zero and positive results pass, since
// avformat_write_header and others answer success with either. The throw unwinds through
// ClipWriter, whose smart pointers release whatever was already opened.
void check(int result, const std::string &call) {
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw Failure{call + " failed: " + text};
    }
}

// Frame intervals of a jittery clip, in nominal frame intervals; they average 1.
constexpr double kJitteryIntervals[] = {0.5, 1.5, 1.0, 1.0, 2.0, 0.5, 0.5, 1.0};
// Steps of a clip whose encoder skips pictures; they average 1.5.
constexpr double kSkippedSteps[] = {1, 2, 1, 1, 5, 1, 1, 1, 2, 1, 1, 1};

const char *muxerName(const ClipSpec &spec) {
    switch (spec.container) {
    case Container::ThreeGp:
        return "3gp";
    case Container::ThreeG2: // the 3GPP2 muxer has no tag for 13K; the MP4 one writes it
        return spec.audio == AudioCodec::Qcelp ? "mp4" : "3g2";
    case Container::Amc: // a 3GPP file under another brand: it takes every phone codec
        return "3gp";
    case Container::Mp4:
        return "mp4";
    }
    return "mp4";
}

// The default branch also takes VideoCodec::None, but write() calls openVideo, the one user of
// this, only when there is a video track.
AVCodecID videoCodecId(VideoCodec codec) {
    switch (codec) {
    case VideoCodec::H263:
        return AV_CODEC_ID_H263;
    case VideoCodec::H264:
        return AV_CODEC_ID_H264;
    default:
        return AV_CODEC_ID_MPEG4;
    }
}

// The same picture in ten-bit samples: each level four times as high.
void widenToTenBits(const AVFrame &eight, AVFrame &ten) {
    for (int plane = 0; plane < 3; ++plane) {
        // The two colour planes have half the size in each direction, rounded up so that an odd
        // edge keeps its samples: 177 luma columns go with 89 colour columns.
        const int width = plane == 0 ? eight.width : (eight.width + 1) / 2;
        const int height = plane == 0 ? eight.height : (eight.height + 1) / 2;
        for (int row = 0; row < height; ++row) {
            // Line sizes count bytes in both frames, and a row may be padded beyond its width. The
            // row offset is therefore added to byte pointers, and only the result is cast to
            // 16-bit samples.
            const std::uint8_t *from = eight.data[plane] + row * eight.linesize[plane];
            auto *to =
                reinterpret_cast<std::uint16_t *>(ten.data[plane] + row * ten.linesize[plane]);
            for (int x = 0; x < width; ++x) {
                // Two bits up is times four: 16 becomes 64 and 235 becomes 940, so black and white
                // stay at the ends of the ten-bit video range.
                to[x] = static_cast<std::uint16_t>(from[x] << 2);
            }
        }
    }
}

// Writes one clip through a single call of write(). Tracks are opened first, because the muxer
// needs every stream before its header; then interleave() alternates between pictures and sound by
// their start times, and the trailer completes the file. m_frameIndex and m_samplePosition are the
// two playheads that drive this. The output file closes when the object is destroyed, so nothing
// should reopen the path before then.
class ClipWriter {
public:
    // The spec is held by reference and must outlive the writer; the path is copied.
    ClipWriter(const ClipSpec &spec, const std::string &path) : m_spec(spec), m_path(path) {}

    void write() {
        AVFormatContext *format = nullptr;
        check(avformat_alloc_output_context2(&format, nullptr, muxerName(m_spec), m_path.c_str()),
              "avformat_alloc_output_context2");
        m_format.reset(format);
        // Video is opened before audio, so it becomes stream 0 whenever both are present.
        if (m_spec.video != VideoCodec::None) {
            openVideo();
        }
        if (m_spec.audio == AudioCodec::Aac) {
            openAac();
        } else if (m_spec.audio != AudioCodec::None) {
            openSpeech();
        }
        // "file:" keeps a colon in the name from being read as a protocol.
        check(avio_open(&m_format->pb, ("file:" + m_path).c_str(), AVIO_FLAG_WRITE), "avio_open");
        // The brand is set at most once, as validate() allows 13K sound in the 3g2 container only,
        // never in amc.
        AVDictionary *options = nullptr;
        if (m_spec.container == Container::Amc) {
            av_dict_set(&options, "brand", "amc1", 0);
        }
        if (m_spec.audio == AudioCodec::Qcelp) {
            av_dict_set(&options, "brand", "3g2a", 0);
        }
        // The muxer writes its index after the media; this option makes it move the index to the
        // front while writing the trailer.
        if (m_spec.indexFirst) {
            av_dict_set(&options, "movflags", "faststart", 0);
        }
        // Without this the muxer may choose a finer clock of its own for the track, and the file
        // would no longer carry the ticks that planFrameTimes worked out.
        if (m_clock > 0) {
            av_dict_set_int(&options, "video_track_timescale", m_clock, 0);
        }
        if (m_spec.trimStart > 0 || m_spec.trimEnd > 0) {
            av_dict_set(&options, "use_editlist", "1", 0); // for trimEditLists to change
        }
        if (!m_spec.creationTime.empty()) {
            av_dict_set(&m_format->metadata, "creation_time", m_spec.creationTime.c_str(), 0);
        }
        // The dictionary is freed before the result is checked, because check() may throw and
        // nothing else owns it.
        const int result = avformat_write_header(m_format.get(), &options);
        av_dict_free(&options);
        check(result, "avformat_write_header");
        interleave();
        // The trailer flushes packets still queued for interleaving and writes the index, without
        // which the media cannot be found.
        check(av_write_trailer(m_format.get()), "av_write_trailer");
    }

private:
    // The encoder must already be open, since opening it fills in the headers copied here. Speech
    // passes null and fills in the parameters itself. The format context owns the stream, so
    // callers keep a plain pointer. The time base is only a proposal: avformat_write_header may
    // replace it, which is why packets are rescaled to the stream's value just before writing.
    AVStream *newStream(AVCodecContext *encoder) {
        AVStream *stream = avformat_new_stream(m_format.get(), nullptr);
        if (stream == nullptr) {
            throw Failure{"avformat_new_stream failed"};
        }
        if (encoder != nullptr) {
            check(avcodec_parameters_from_context(stream->codecpar, encoder),
                  "avcodec_parameters_from_context");
            stream->time_base = encoder->time_base;
        }
        return stream;
    }

    // A name takes precedence over the id, which then serves only for the error text. The encoder
    // is returned unopened so that callers can set its options first.
    CodecPtr allocEncoder(AVCodecID id, const char *name) {
        const AVCodec *codec =
            name != nullptr ? avcodec_find_encoder_by_name(name) : avcodec_find_encoder(id);
        if (codec == nullptr) {
            throw Failure{std::string("no encoder for ") + avcodec_get_name(id)};
        }
        CodecPtr context(avcodec_alloc_context3(codec));
        // Such containers keep codec headers once in the track's description, not in the packets.
        // The flag takes effect when the encoder is opened, so it has to be set here.
        if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        return context;
    }

    void openVideo() {
        const AVCodecID id = videoCodecId(m_spec.video);
        // H.264 is asked for by name because FFmpeg may offer several encoders for it, and the
        // `preset` option set below belongs to libx264.
        m_video = allocEncoder(id, id == AV_CODEC_ID_H264 ? "libx264" : nullptr);
        m_video->width = m_spec.width;
        m_video->height = m_spec.height;
        m_video->pix_fmt = m_spec.tenBit ? AV_PIX_FMT_YUV420P10 : AV_PIX_FMT_YUV420P;
        m_video->sample_aspect_ratio = {m_spec.sampleAspectNum, m_spec.sampleAspectDen};
        m_video->framerate = {m_spec.frameRateNum, m_spec.frameRateDen};
        // The encoder counts frames; the track's clock times them (see planFrameTimes).
        m_video->time_base = AVRational{m_spec.frameRateDen, m_spec.frameRateNum};
        // Zero leaves the encoder's own default rate control in place.
        if (m_spec.videoBitRate > 0) {
            m_video->bit_rate = m_spec.videoBitRate;
        }
        if (id == AV_CODEC_ID_H264) {
            av_opt_set(m_video->priv_data, "preset", m_spec.encoderPreset.c_str(), 0);
        }
        check(avcodec_open2(m_video.get(), nullptr, nullptr), "avcodec_open2 (video)");
        m_videoStream = newStream(m_video.get());
        m_videoStream->sample_aspect_ratio = m_video->sample_aspect_ratio;
        // Uneven timing, a held last picture and trims cannot be told in whole frame numbers, so
        // they need a clock. An explicit trackClock wins, otherwise these cases get 1000 ticks a
        // second. A plain constant-rate clip gets 0, and its packets are timed by the encoder's
        // time base alone.
        const bool timed = m_spec.frameTiming != FrameTiming::Constant ||
                           m_spec.lastPictureHold > 0 || m_spec.trimStart > 0 || m_spec.trimEnd > 0;
        m_clock = m_spec.trackClock > 0 ? m_spec.trackClock : timed ? 1000 : 0;
        if (m_clock > 0) {
            m_videoStream->time_base = AVRational{1, m_clock};
        }
        // The matrix is nine 32-bit numbers owned by the stream. It has to be attached before the
        // header is written for the muxer to see it.
        if (m_spec.rotation != 0) {
            auto *matrix = reinterpret_cast<std::int32_t *>(av_stream_new_side_data(
                m_videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
            // The muxer stores the matrix so that the demuxer reads back the opposite angle; this
            // sign makes files that read as phones write them (-90 for a clockwise turn).
            av_display_rotation_set(matrix, m_spec.rotation);
        }
        // Format and size must be set before av_frame_get_buffer, which derives the plane sizes
        // from them. This picture is eight-bit even for a ten-bit clip, because drawPicture writes
        // single bytes; writePicture widens the result into the second frame.
        m_picture.reset(av_frame_alloc());
        m_picture->format = AV_PIX_FMT_YUV420P;
        m_picture->width = m_spec.width;
        m_picture->height = m_spec.height;
        check(av_frame_get_buffer(m_picture.get(), 0), "av_frame_get_buffer");
        if (m_spec.tenBit) {
            m_tenBitPicture.reset(av_frame_alloc());
            m_tenBitPicture->format = AV_PIX_FMT_YUV420P10;
            m_tenBitPicture->width = m_spec.width;
            m_tenBitPicture->height = m_spec.height;
            check(av_frame_get_buffer(m_tenBitPicture.get(), 0), "av_frame_get_buffer (ten-bit)");
        }
        // Comes after the choice of m_clock, which the planned times are counted in. It is needed
        // without a clock too, because it sets m_frameCount.
        planFrameTimes();
    }

    // The length of one nominal frame in clock ticks, kept fractional: 1000 ticks at 15 frames a
    // second give 66.67. It is 0 when there is no clock.
    double nominalTicks() const {
        return static_cast<double>(m_clock) * m_spec.frameRateDen / m_spec.frameRateNum;
    }

    // Frame `index`'s interval to the next one, in nominal frame intervals.
    double interval(int index) const {
        // The number of frames an even clip of this length would have, used to place the changes
        // below. Two seconds at 15 frames a second give 30.
        const auto nominalFrames = static_cast<int>(
            std::lround(m_spec.seconds * m_spec.frameRateNum / m_spec.frameRateDen));
        switch (m_spec.frameTiming) {
        case FrameTiming::Constant:
            return 1.0;
        // Starts at the table's second entry, so the first frames begin at 0, 1.5, 2.5, 3.5 and
        // 5.5 intervals. At 15 frames a second and 1000 ticks that is 0, 100, 167, 233 and 367.
        case FrameTiming::Jittery:
            return kJitteryIntervals[static_cast<std::size_t>(index + 1) %
                                     std::size(kJitteryIntervals)];
        case FrameTiming::SkippedPictures:
            return kSkippedSteps[static_cast<std::size_t>(index) % std::size(kSkippedSteps)];
        // The first quarter runs at half the rate. With 30 nominal frames, frames 0 to 6 last two
        // intervals each and the remaining 16 intervals take one frame each, 23 frames in all.
        case FrameTiming::RateDoubles:
            return index < nominalFrames / 4 ? 2.0 : 1.0;
        // The frame in the middle lasts two intervals: with 30 nominal frames, frame 15 starts at
        // 15 and frame 16 at 17, which leaves 29 frames.
        case FrameTiming::OnePictureMissing:
            return index == nominalFrames / 2 ? 2.0 : 1.0;
        }
        return 1.0;
    }

    // Each frame's time on the track's clock, rounded as a phone rounds it, and the end of the
    // last one: as many frames as begin within the clip's length.
    void planFrameTimes() {
        const double length = m_spec.seconds * m_spec.frameRateNum / m_spec.frameRateDen;
        // Around the nominal rate, the nominal count.
        const bool nominalCount = m_spec.frameTiming == FrameTiming::Constant ||
                                  m_spec.frameTiming == FrameTiming::Jittery;
        double time = 0; // in nominal frame intervals
        // Even and jittery clips stop at a fixed count, so a jittery one does not gain or lose a
        // frame by where its last interval falls. The others run until the time is used up; the
        // small tolerance keeps a rounding error in `length` from adding a frame at the very end.
        for (int index = 0; nominalCount ? index < std::lround(length) : time < length - 1e-9;
             ++index) {
            // The running time is rounded, not each interval, so errors do not add up: at 15
            // frames a second and 1000 ticks the frames start at 0, 67, 133 and 200.
            m_frameTimes.push_back(std::llround(time * nominalTicks()));
            time += interval(index);
        }
        // Counted before the end time is appended. m_frameTimes thus holds one entry more than
        // there are frames, and that entry gives the last frame its duration in retime().
        m_frameCount = static_cast<int>(m_frameTimes.size());
        // The list is empty when a very short clip rounds to no frames, such as 0.01 seconds at 15
        // frames a second.
        const double lastStart =
            m_frameTimes.empty() ? 0.0 : static_cast<double>(m_frameTimes.back());
        m_frameTimes.push_back(m_spec.lastPictureHold > 0
                                   ? std::llround(lastStart + m_spec.lastPictureHold * m_clock)
                                   : std::llround(time * nominalTicks()));
    }

    // Frame `index` in clock ticks; a reordering encoder's decoding times start before frame 0.
    std::int64_t clockTime(std::int64_t index) const {
        // Outside the plan the nominal rate continues in both directions: at 66.67 ticks a frame,
        // index -1 gives -67 and index -2 gives -133.
        return index >= 0 && index < static_cast<std::int64_t>(m_frameTimes.size())
                   ? m_frameTimes[static_cast<std::size_t>(index)]
                   : std::llround(static_cast<double>(index) * nominalTicks());
    }

    void openAac() {
        m_audio = allocEncoder(AV_CODEC_ID_AAC, nullptr);
        m_audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_audio->sample_rate = m_spec.sampleRate;
        av_channel_layout_default(&m_audio->ch_layout, m_spec.channels);
        m_audio->bit_rate = 32000L * m_spec.channels;
        m_audio->time_base = {1, m_spec.sampleRate};
        check(avcodec_open2(m_audio.get(), nullptr, nullptr), "avcodec_open2 (AAC)");
        m_audioStream = newStream(m_audio.get());
        m_sound.reset(av_frame_alloc());
        m_sound->format = AV_SAMPLE_FMT_FLTP;
        m_sound->sample_rate = m_spec.sampleRate;
        // The encoder's frame size is known only once it is open, and each sound frame sent to it
        // has to carry that many samples.
        m_sound->nb_samples = m_audio->frame_size;
        av_channel_layout_default(&m_sound->ch_layout, m_spec.channels);
        check(av_frame_get_buffer(m_sound.get(), 0), "av_frame_get_buffer (sound)");
        m_sampleCount = std::llround(m_spec.seconds * m_spec.sampleRate);
    }

    // AMR-NB, SMV or 13K: frames made here, 20 ms each at 8000 Hz.
    void openSpeech() {
        // No encoder is involved, so the parameters the muxer needs are filled in by hand. One
        // tick is one sample, which makes a frame of 20 ms 160 ticks. m_audio stays null, and
        // interleave() therefore has nothing to flush for these codecs.
        m_audioStream = newStream(nullptr);
        AVCodecParameters &parameters = *m_audioStream->codecpar;
        parameters.codec_type = AVMEDIA_TYPE_AUDIO;
        // SMV is relabelled afterwards.
        parameters.codec_id =
            m_spec.audio == AudioCodec::Qcelp ? AV_CODEC_ID_QCELP : AV_CODEC_ID_AMR_NB;
        parameters.sample_rate = 8000;
        av_channel_layout_default(&parameters.ch_layout, 1);
        parameters.frame_size = 160;
        parameters.bit_rate = 12200;
        m_audioStream->time_base = {1, 8000};
        m_sampleCount = std::llround(m_spec.seconds * 8000);
    }

    // Start time in seconds of the next picture. Infinity marks a finished track, so interleave()
    // lets the other one run on alone.
    double videoTime() const {
        if (m_frameIndex >= m_frameCount) {
            return HUGE_VAL;
        }
        return m_clock > 0 ? static_cast<double>(clockTime(m_frameIndex)) / m_clock
                           : m_frameIndex * av_q2d(m_video->time_base);
    }

    // A frame is written if it begins before the end, and always in full, so sound may run
    // slightly over. Two seconds at 44100 Hz are 88200 samples; in frames of 1024 the last one
    // starts at 88064, making 87 frames.
    double audioTime() const {
        const int rate = m_spec.audio == AudioCodec::Aac ? m_spec.sampleRate : 8000;
        return m_samplePosition >= m_sampleCount ? HUGE_VAL
                                                 : static_cast<double>(m_samplePosition) / rate;
    }

    void interleave() {
        for (;;) {
            const double video = m_videoStream != nullptr ? videoTime() : HUGE_VAL;
            const double audio = m_audioStream != nullptr ? audioTime() : HUGE_VAL;
            if (video == HUGE_VAL && audio == HUGE_VAL) {
                break;
            }
            // The track that is behind goes next, and a tie goes to the picture. This keeps the
            // two close together in the file and limits what the muxer must queue.
            if (video <= audio) {
                writePicture();
            } else if (m_spec.audio != AudioCodec::Aac) {
                writeSpeechFrame();
            } else {
                writeSound();
            }
        }
        // A null frame tells the encoder that no more input comes, and it hands over the packets
        // it still holds back. This has to happen before the trailer.
        if (m_video) {
            encode(m_video.get(), nullptr, m_videoStream);
        }
        if (m_audio) {
            encode(m_audio.get(), nullptr, m_audioStream);
        }
    }

    void writePicture() {
        // The encoder may still hold a reference to the previous picture's buffer. This call gives
        // the frame a buffer of its own in that case, so drawing cannot alter a picture waiting to
        // be encoded.
        check(av_frame_make_writable(m_picture.get()), "av_frame_make_writable");
        drawPicture(*m_picture, m_frameIndex);
        AVFrame *picture = m_picture.get();
        if (m_tenBitPicture) {
            check(av_frame_make_writable(m_tenBitPicture.get()), "av_frame_make_writable");
            widenToTenBits(*m_picture, *m_tenBitPicture);
            picture = m_tenBitPicture.get();
        }
        // The timestamp is the plain frame number, also for uneven timing. retime() looks it up in
        // m_frameTimes afterwards, so it must not be a clock time here.
        picture->pts = m_frameIndex;
        encode(m_video.get(), picture, m_videoStream);
        ++m_frameIndex;
    }

    void writeSound() {
        check(av_frame_make_writable(m_sound.get()), "av_frame_make_writable (sound)");
        // The position is counted from the start of the clip, which lets the tone continue without
        // a jump from one frame to the next.
        fillTone(*m_sound, m_samplePosition);
        m_sound->pts = m_samplePosition;
        encode(m_audio.get(), m_sound.get(), m_audioStream);
        m_samplePosition += m_sound->nb_samples;
    }

    void writeSpeechFrame() {
        // Nothing can read SMV frames; AMR-NB ones stand in for them.
        const std::vector<std::uint8_t> frame =
            m_spec.audio == AudioCodec::Qcelp ? m_speech.qcelp() : m_speech.amr();
        PacketPtr packet(av_packet_alloc());
        check(av_new_packet(packet.get(), static_cast<int>(frame.size())), "av_new_packet");
        std::copy(frame.begin(), frame.end(), packet->data);
        // Speech frames are never reordered, so decoding and presentation times are equal.
        packet->pts = packet->dts = m_samplePosition;
        packet->duration = 160;
        packet->flags = AV_PKT_FLAG_KEY;
        packet->stream_index = m_audioStream->index;
        av_packet_rescale_ts(packet.get(), AVRational{1, 8000}, m_audioStream->time_base);
        check(av_interleaved_write_frame(m_format.get(), packet.get()),
              "av_interleaved_write_frame");
        m_samplePosition += 160;
    }

    // One frame may yield no packet or several, so packets are drained until the encoder wants
    // more input (EAGAIN) or, after a null frame, has finished (EOF). The single packet can be
    // reused, because av_interleaved_write_frame takes over its contents and leaves it blank.
    void encode(AVCodecContext *encoder, AVFrame *frame, AVStream *stream) {
        check(avcodec_send_frame(encoder, frame), "avcodec_send_frame");
        PacketPtr packet(av_packet_alloc());
        for (;;) {
            const int result = avcodec_receive_packet(encoder, packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return;
            }
            check(result, "avcodec_receive_packet");
            packet->stream_index = stream->index;
            if (encoder == m_video.get() && m_clock > 0) {
                retime(*packet);
            } else {
                // Some packets come without a duration; one tick of the encoder's time base is
                // exactly one frame.
                if (packet->duration == 0 && encoder == m_video.get()) {
                    packet->duration = 1;
                }
                av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            }
            check(av_interleaved_write_frame(m_format.get(), packet.get()),
                  "av_interleaved_write_frame");
        }
    }

    // From frame numbers to the track's clock.
    void retime(AVPacket &packet) const {
        // The duration comes first, while `pts` is still a frame number. With even frames at 15 a
        // second and 1000 ticks, frame 1 gets 133 - 67 = 66 ticks and then the time 67. A decoding
        // time of -1 becomes -67.
        packet.duration = clockTime(packet.pts + 1) - clockTime(packet.pts);
        packet.pts = clockTime(packet.pts);
        packet.dts = clockTime(packet.dts);
        av_packet_rescale_ts(&packet, AVRational{1, m_clock}, m_videoStream->time_base);
    }

    const ClipSpec &m_spec;
    std::string m_path;
    OutputPtr m_format;
    CodecPtr m_video;
    AVStream *m_videoStream = nullptr;
    FramePtr m_picture;
    FramePtr m_tenBitPicture; // the drawn picture in ten-bit samples
    int m_frameCount = 0;
    int m_frameIndex = 0;
    int m_clock = 0; // ticks a second of the track's clock; 0: frame numbers
    std::vector<std::int64_t> m_frameTimes;
    CodecPtr m_audio;
    AVStream *m_audioStream = nullptr;
    FramePtr m_sound;
    SpeechFrames m_speech;
    std::int64_t m_sampleCount = 0;
    std::int64_t m_samplePosition = 0;
};

// Runs before ClipWriter is created, so a refused spec leaves an existing file at the path
// untouched.
void validate(const ClipSpec &spec) {
    if (spec.video == VideoCodec::None && spec.audio == AudioCodec::None) {
        throw Failure{"a clip needs a video or a sound track"};
    }
    if (spec.container == Container::Mp4 &&
        (spec.video == VideoCodec::H263 || spec.audio == AudioCodec::AmrNb ||
         spec.audio == AudioCodec::Smv)) {
        throw Failure{"the MP4 container takes no H.263, AMR or SMV; use 3gp, 3g2 or amc"};
    }
    if (spec.audio == AudioCodec::Qcelp &&
        (spec.container != Container::ThreeG2 || spec.video == VideoCodec::H263)) {
        throw Failure{"13K sound is written in 3g2 only, and not beside H.263"};
    }
    if (spec.tenBit && spec.video != VideoCodec::H264) {
        throw Failure{"ten-bit samples are written in H.264 only"};
    }
    // A trackClock of 0 is allowed and leaves the choice of clock to openVideo.
    if (spec.seconds <= 0 || spec.frameRateNum <= 0 || spec.frameRateDen <= 0 ||
        spec.trackClock < 0) {
        throw Failure{"the length and frame rate must be positive"};
    }
}

// Keeps the front part of the file, rounded down to whole bytes: 0.6 of 1001 bytes keeps 600.
// Unless the index was moved to the front, it is the first thing lost. Filesystem errors arrive in
// makeClip as standard exceptions.
void cut(const std::string &path, double keepFraction) {
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size * keepFraction));
}

} // namespace

ClipResult makeClip(const ClipSpec &spec, const std::string &path) {
    // The encoders' statistics would drown a test's output; the caller's level comes back after.
    const int logLevel = av_log_get_level();
    av_log_set_level(AV_LOG_ERROR);
    // FFmpeg's log level is global to the process. The destructor puts it back on every way out,
    // the early returns and exceptions included.
    struct LevelRestorer {
        int level;
        ~LevelRestorer() { av_log_set_level(level); }
    } restorer{logLevel};
    try {
        validate(spec);
        // The temporary writer is destroyed at the end of this statement, which closes the file.
        // The steps below open it again by path and depend on that.
        ClipWriter(spec, path).write();
        if (spec.audio == AudioCodec::AmrNb || spec.audio == AudioCodec::Smv) {
            if (std::string error = groupAmrSamples(path, spec.audio == AudioCodec::Smv);
                !error.empty()) {
                return {false, error};
            }
        }
        if (spec.trimStart > 0 || spec.trimEnd > 0) {
            if (std::string error = trimEditLists(path, spec.trimStart, spec.trimEnd);
                !error.empty()) {
                return {false, error};
            }
        }
        // Cutting comes last, since the steps before it need a complete file with an intact index.
        if (spec.keepFraction < 1.0) {
            cut(path, spec.keepFraction);
        }
        return {};
    } catch (const Failure &failure) {
        return {false, failure.text};
    } catch (const std::exception &error) {
        return {false, error.what()};
    }
}

} // namespace veltrano::clipgen
