// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/source/VideoDecoder.h"

namespace veltrano::platform::engine {

// Turns the compressed packets of one video stream into pictures through libavcodec. The factory
// configures and opens a codec context before it builds the object, so an instance always starts
// with an opened decoder. Each decode call feeds one packet, then drains whatever pictures are
// ready into the sink, all through one reused frame. One packet may yield no picture or several,
// so the final null packet is needed to get out those still held back.
VideoDecoder::VideoDecoder(CodecContextPtr context)
    : m_context(std::move(context)), m_frame(makeFrame()) {}

OutputReduction outputReduction(int sourceWidth, int sourceHeight, int outputWidth,
                                int outputHeight) {
    const long sourceArea = static_cast<long>(sourceWidth) * sourceHeight;
    const long outputArea = static_cast<long>(outputWidth) * outputHeight;
    // Half of each side is a quarter of the area: 1920 x 1080 to 960 x 540 gives 4 * 518400 =
    // 2073600, equal to the source, so halfOrMore.
    return 4 * outputArea <= sourceArea ? OutputReduction::halfOrMore
                                        : OutputReduction::lessThanHalf;
}

std::unique_ptr<VideoDecoder> VideoDecoder::open(const AVStream &stream, DecoderThreads threads,
                                                 OutputReduction reduction, EngineError &error) {
    const AVCodec *codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) {
        error = engineError(cannotExportErr, std::string("the video codec ") +
                                                 avcodec_get_name(stream.codecpar->codec_id) +
                                                 " cannot be decoded");
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        error = engineError(memFullErr, "out of memory opening the video decoder");
        return nullptr;
    }
    int result = avcodec_parameters_to_context(context.get(), stream.codecpar);
    if (result >= 0) {
        // Copying the codec parameters does not bring the stream's time base along; the decoder
        // needs it to interpret packet timestamps.
        context->pkt_timebase = stream.time_base;
        context->thread_count = threads.count;
        // Frame threads delay the output by about a picture per extra thread; slice threads do
        // not.
        context->thread_type =
            threads.frameThreaded ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE;
        if (reduction == OutputReduction::halfOrMore) {
            // Pictures no other picture is predicted from are not deblocked (H.264): what the
            // filter smooths, the scaling to half size smooths as well, for the same picture
            // after encoding.
            context->skip_loop_filter = AVDISCARD_NONREF;
        }
        result = avcodec_open2(context.get(), codec, nullptr);
    }
    if (result < 0) {
        error = libraryError("avcodec_open2 (video decoder)", result, cannotExportErr);
        return nullptr;
    }
    error = noError();
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(context)));
}

EngineError VideoDecoder::decode(const AVPacket *packet, const FrameSink &sink) {
    const int result = avcodec_send_packet(m_context.get(), packet);
    // AVERROR_EOF only means the decoder was already flushed, so a repeated flush passes. EAGAIN
    // counts as a failure, because receiveFrames empties the decoder after each packet unless it
    // stops on an error.
    if (result < 0 && result != AVERROR_INVALIDDATA && result != AVERROR_EOF) {
        return libraryError("avcodec_send_packet (video)", result, ioErr);
    }
    if (result == AVERROR_INVALIDDATA) {
        ++m_damagedPictures;
    }
    return receiveFrames(sink);
}

EngineError VideoDecoder::receiveFrames(const FrameSink &sink) {
    for (;;) {
        const int result = avcodec_receive_frame(m_context.get(), m_frame.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return noError();
        }
        if (result == AVERROR_INVALIDDATA) {
            ++m_damagedPictures;
            continue; // a damaged picture: the grid repeats its neighbour in its place
        }
        if (result < 0) {
            return libraryError("avcodec_receive_frame (video)", result, ioErr);
        }
        if (m_frame->decode_error_flags != 0 || (m_frame->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
            ++m_damagedPictures;
        }
        EngineError error = sink(*m_frame);
        // Released before the error check, so both paths leave the frame empty; a sink that keeps
        // the picture needs its own reference.
        av_frame_unref(m_frame.get());
        if (error.failed()) {
            return error;
        }
    }
}

} // namespace veltrano::platform::engine
