// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/source/AudioDecoder.h"

#include <algorithm>

namespace veltrano::platform::engine {
namespace {

// Turns a track's packets into decoded frames and stretches of silence, both handed to the
// caller's Sink during the call. The decode method sends each packet either straight to
// decodeWhole or, when a parser exists, through decodeSplit, which calls decodeWhole once per
// frame it cuts out. There receiveFrames empties the decoder, and standIn fills in what was
// refused. The calls share one codec context, one reused frame and one reused packet, so packets
// must come in stream order. A null packet drains the decoder and has to be the last one.
bool needsSplitting(AVCodecID codec) {
    return codec == AV_CODEC_ID_AMR_NB || codec == AV_CODEC_ID_AMR_WB;
}

} // namespace

AudioDecoder::AudioDecoder(CodecContextPtr context, ParserPtr parser, AVRational timeBase)
    : m_context(std::move(context)), m_parser(std::move(parser)), m_timeBase(timeBase),
      m_frame(makeFrame()), m_part(makePacket()) {}

std::unique_ptr<AudioDecoder> AudioDecoder::open(const AVStream &stream, EngineError &error) {
    const AVCodecID id = stream.codecpar->codec_id;
    const AVCodec *codec = avcodec_find_decoder(id);
    if (codec == nullptr) {
        error = engineError(cannotExportErr, std::string("the sound codec ") +
                                                 avcodec_get_name(id) + " cannot be decoded");
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        error = engineError(memFullErr, "out of memory opening the sound decoder");
        return nullptr;
    }
    int result = avcodec_parameters_to_context(context.get(), stream.codecpar);
    if (result >= 0) {
        // Both fields are set before avcodec_open2, which reads the thread count. With one thread,
        // decoding runs on the calling thread.
        context->pkt_timebase = stream.time_base;
        context->thread_count = 1;
        result = avcodec_open2(context.get(), codec, nullptr);
    }
    if (result < 0) {
        error = libraryError("avcodec_open2 (sound decoder)", result, cannotExportErr);
        return nullptr;
    }
    ParserPtr parser;
    // Whether a parser exists decides two things later: decode takes the splitting path, and
    // countDamage counts nothing.
    if (needsSplitting(id)) {
        parser.reset(av_parser_init(id));
        if (!parser) {
            error = engineError(cannotExportErr, "av_parser_init found no AMR parser");
            return nullptr;
        }
    }
    error = noError();
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<AudioDecoder>(
        new AudioDecoder(std::move(context), std::move(parser), stream.time_base));
}

EngineError AudioDecoder::decode(const AVPacket *packet, const Sink &sink) {
    if (packet == nullptr) {
        if (m_parser) {
            // The parser keeps the last frame until it knows no more data follows.
            if (EngineError error = decodeSplit(*m_part, sink, /*flush=*/true); error.failed()) {
                return error;
            }
        }
        // The null packet puts the decoder into draining, after which it accepts no more data. The
        // parser's last frame therefore has to be decoded before this call.
        avcodec_send_packet(m_context.get(), nullptr);
        Decoded decoded;
        EngineError error = receiveFrames(sink, decoded);
        if (!error.failed() && decoded.refused) {
            countDamage(0); // what the decoder held back: of no length it could tell
        }
        return error;
    }
    return m_parser ? decodeSplit(*packet, sink, /*flush=*/false) : decodeWhole(*packet, sink);
}

// Estimates a packet's length in samples, from the best source to the roughest. A duration of 20
// in a time base of 1/1000 gives 160 samples at 8000 Hz. Frames cut out by decodeSplit have
// duration 0, so they fall through to the codec's frame size or to 8000 / 50 = 160.
int AudioDecoder::packetSamples(const AVPacket &packet) const {
    if (packet.duration > 0) {
        return static_cast<int>(
            av_rescale_q(packet.duration, m_timeBase, AVRational{1, m_context->sample_rate}));
    }
    if (m_context->frame_size > 0) {
        return m_context->frame_size;
    }
    return m_context->sample_rate / 50; // a typical speech frame: 20 ms
}

EngineError AudioDecoder::decodeWhole(const AVPacket &packet, const Sink &sink) {
    const int result = avcodec_send_packet(m_context.get(), &packet);
    // Only lack of memory ends the decoding here. Any other failure marks the packet as refused,
    // and standIn fills its time.
    if (result == AVERROR(ENOMEM)) {
        return libraryError("avcodec_send_packet (sound)", result, memFullErr);
    }
    Decoded decoded;
    decoded.refused = result < 0;
    if (!decoded.refused) {
        if (EngineError error = receiveFrames(sink, decoded); error.failed()) {
            return error;
        }
    }
    return decoded.refused ? standIn(packet, decoded.samples, sink) : noError();
}

// Fills the gap after a refused packet. If 1024 samples were due and 400 decoded, 624 samples of
// silence follow without a time of their own; if none decoded, all 1024 start at the packet's pts.
// A decoder that gave more than the estimate yields 0, not a negative length.
EngineError AudioDecoder::standIn(const AVPacket &packet, int decodedSamples, const Sink &sink) {
    // Frames after the part that decoded are dropped with it; their time follows that part's.
    const int missing = std::max(0, packetSamples(packet) - decodedSamples);
    // Counted even when nothing is missing, so a packet with an error but full length still shows
    // in the warning.
    countDamage(missing);
    if (missing == 0) {
        return noError();
    }
    return sink.silence(missing, decodedSamples == 0 ? packet.pts : AV_NOPTS_VALUE);
}

void AudioDecoder::countDamage(int samples) {
    // What the parser splits off is refused by design when it is no speech (AMR's silence
    // descriptors and no-data frames).
    if (m_parser) {
        return;
    }
    ++m_damagedPackets;
    m_damagedSamples += samples;
}

EngineError AudioDecoder::decodeSplit(const AVPacket &packet, const Sink &sink, bool flush) {
    // On a flush the caller passes m_part only to fill the parameter; none of its fields are read,
    // as the loop below overwrites them.
    const std::uint8_t *data = flush ? nullptr : packet.data;
    int remaining = flush ? 0 : packet.size;
    std::int64_t pts = flush ? AV_NOPTS_VALUE : packet.pts;
    while (remaining > 0 || flush) {
        // Clearing the flag lets a flush make exactly one pass, with no data, which is how the
        // parser is told to give up its last frame.
        flush = false;
        std::uint8_t *frameData = nullptr;
        int frameSize = 0;
        const int used = av_parser_parse2(m_parser.get(), m_context.get(), &frameData, &frameSize,
                                          data, remaining, pts, AV_NOPTS_VALUE, -1);
        // Neither input consumed nor a frame produced means no progress; without this exit the
        // loop would never end.
        if (used <= 0 && frameSize == 0) {
            break;
        }
        data += used;
        remaining -= used;
        pts = AV_NOPTS_VALUE; // only the packet's first frame carries its time
        // The parser took the bytes but needs more before it can complete a frame.
        if (frameSize == 0) {
            continue;
        }
        // After the unref the packet owns no buffer. It only borrows the frame's bytes from the
        // parser or the input packet, so it must be decoded before the next parser call.
        av_packet_unref(m_part.get());
        m_part->data = frameData;
        m_part->size = frameSize;
        m_part->pts = m_parser->pts;
        m_part->dts = m_parser->dts;
        m_part->duration = 0;
        if (EngineError error = decodeWhole(*m_part, sink); error.failed()) {
            return error;
        }
    }
    return noError();
}

// Runs until the decoder wants more input or is drained, so the next packet finds it empty. The
// sample count covers frames received before and after an error in the same packet, which standIn
// relies on.
EngineError AudioDecoder::receiveFrames(const Sink &sink, Decoded &decoded) {
    for (;;) {
        const int result = avcodec_receive_frame(m_context.get(), m_frame.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return noError();
        }
        if (result == AVERROR(ENOMEM)) {
            return libraryError("avcodec_receive_frame (sound)", result, memFullErr);
        }
        if (result < 0) {
            // The rest of a packet that decoded only in part: the decoder drops it and goes on
            // with the next packet, as it does for one it refuses whole.
            decoded.refused = true;
            continue;
        }
        decoded.samples += m_frame->nb_samples;
        EngineError error = sink.frame(*m_frame);
        // Released before the error check, so both paths free it. A sink that keeps the frame must
        // take its own reference.
        av_frame_unref(m_frame.get());
        if (error.failed()) {
            return error;
        }
    }
}

std::string AudioDecoder::damageWarning() const {
    if (m_damagedPackets == 0) {
        return {};
    }
    // At least 1, so a context without a sample rate cannot cause a division by zero. At 44100 Hz,
    // 22050 missing samples read as 500 ms.
    const int rate = std::max(1, m_context->sample_rate);
    std::string text = "the movie is damaged: " + std::to_string(m_damagedPackets) +
                       (m_damagedPackets == 1 ? " piece" : " pieces") +
                       " of the sound could not be read";
    if (m_damagedSamples > 0) {
        text += ", and " + std::to_string(m_damagedSamples * 1000 / rate) +
                " ms of silence stand in their place";
    }
    return text;
}

} // namespace veltrano::platform::engine
