// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/output/AviWriter.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace veltrano::platform::engine {
namespace {

// The muxer's output is gathered here and written when the buffer is full: a few dozen system
// calls for a phone clip. Larger would only touch more memory.
constexpr int kWriteBufferSize = 64 * 1024;

} // namespace

// The descriptor remains the caller's; the destructor does not close it. The packet is allocated
// once for writeAudio to reuse, and open checks that it exists.
AviWriter::AviWriter(int fd) : m_fd(fd), m_packet(makePacket()) {}

// Frees without flushing, so a file abandoned before finish stays incomplete. The muxer context
// does not own a custom I/O context, which is why that is freed separately. Its buffer is taken
// from m_io because the library may have replaced the one open allocated.
AviWriter::~AviWriter() {
    avformat_free_context(m_format);
    if (m_io != nullptr) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

// Sets up in the order the muxer needs: I/O context, muxer, streams, header. A null `video` or
// zero audio channels leaves that stream out. On failure the unique_ptr releases whatever was
// built so far. The callbacks receive the writer's raw address, which stays valid when the
// unique_ptr is moved.
std::unique_ptr<AviWriter> AviWriter::open(int fd, const AVCodecContext *video,
                                           const AudioFormat &audio, const AviTags &tags,
                                           EngineError &error) {
    std::unique_ptr<AviWriter> writer(new AviWriter(fd));
    auto *buffer = static_cast<unsigned char *>(av_malloc(kWriteBufferSize));
    if (buffer != nullptr) {
        writer->m_io = avio_alloc_context(buffer, kWriteBufferSize, 1, writer.get(), nullptr,
                                          &AviWriter::writeCallback, &AviWriter::seekCallback);
    }
    if (writer->m_io == nullptr || !writer->m_packet) {
        // Without an I/O context nobody else owns the buffer; with one, the destructor frees it.
        av_free(writer->m_io == nullptr ? buffer : nullptr);
        error = engineError(memFullErr, "out of memory opening the AVI writer");
        return nullptr;
    }
    const int result = avformat_alloc_output_context2(&writer->m_format, nullptr, "avi", nullptr);
    if (result < 0) {
        error = libraryError("avformat_alloc_output_context2 (avi)", result, qtmlUnavailableErr);
        return nullptr;
    }
    writer->m_format->pb = writer->m_io;
    // By default the muxer writes its buffer out after every packet, a system call each; the
    // file is linked under its name only when complete, so nothing needs it on disk sooner.
    writer->m_format->flush_packets = 0;
    error = video != nullptr ? writer->addVideo(*video) : noError();
    if (!error.failed() && audio.channels > 0) {
        error = writer->addAudio(audio);
    }
    if (!error.failed()) {
        error = writer->writeHeader(tags);
    }
    return error.failed() ? nullptr : std::move(writer);
}

// The muxer names itself as the writing software while it sets up, so ours goes in after that
// and before the header is written.
EngineError AviWriter::writeHeader(const AviTags &tags) {
    // The streams must already be in place here. Success can be a positive value, so only negative
    // results are failures.
    int result = avformat_init_output(m_format, nullptr);
    if (result < 0) {
        return failure("avformat_init_output", result);
    }
    const std::string date = tags.recorded != 0 ? riffCreationDate(tags.recorded) : "";
    if (av_dict_set(&m_format->metadata, "encoder", tags.software.c_str(), 0) < 0 ||
        (!date.empty() && av_dict_set(&m_format->metadata, "date", date.c_str(), 0) < 0)) {
        return engineError(memFullErr, "out of memory naming the AVI's software and date");
    }
    // Kept for finish, since the IDIT chunk can go in only once the file is complete.
    m_recorded = tags.recorded;
    result = avformat_write_header(m_format, nullptr);
    return result < 0 ? failure("avformat_write_header", result) : noError();
}

EngineError AviWriter::addVideo(const AVCodecContext &video) {
    m_video = avformat_new_stream(m_format, nullptr);
    if (m_video == nullptr) {
        return engineError(memFullErr, "out of memory adding the video stream");
    }
    const int result = avcodec_parameters_from_context(m_video->codecpar, &video);
    if (result < 0) {
        return libraryError("avcodec_parameters_from_context", result, memFullErr);
    }
    m_video->codecpar->codec_tag = video.codec_tag;
    // This is a request: the muxer may choose another time base while setting up, so writeVideo
    // rescales to whatever the stream ends up with.
    m_video->time_base = video.time_base;
    m_video->avg_frame_rate = video.framerate;
    m_video->sample_aspect_ratio = AVRational{1, 1};
    return noError();
}

EngineError AviWriter::addAudio(const AudioFormat &audio) {
    m_audio = avformat_new_stream(m_format, nullptr);
    if (m_audio == nullptr) {
        return engineError(memFullErr, "out of memory adding the sound stream");
    }
    AVCodecParameters &parameters = *m_audio->codecpar;
    parameters.codec_type = AVMEDIA_TYPE_AUDIO;
    parameters.codec_id = AV_CODEC_ID_PCM_S16LE;
    parameters.sample_rate = audio.sampleRate;
    av_channel_layout_default(&parameters.ch_layout, audio.channels);
    parameters.format = AV_SAMPLE_FMT_S16;
    parameters.bits_per_coded_sample = 16;
    // Bytes for one sample of every channel: 4 for stereo.
    parameters.block_align = 2 * audio.channels;
    // The 16LL makes the product 64-bit. Stereo at 48000 Hz gives 16 x 2 x 48000 = 1536000.
    parameters.bit_rate = 16LL * audio.channels * audio.sampleRate;
    m_audio->time_base = AVRational{1, audio.sampleRate};
    return noError();
}

// Needs the video stream from addVideo. The packet's times are changed in place, and the muxer
// takes over its reference, so the caller gets it back blank.
EngineError AviWriter::writeVideo(AVPacket &packet, AVRational encoderTimeBase) {
    packet.stream_index = m_video->index;
    av_packet_rescale_ts(&packet, encoderTimeBase, m_video->time_base);
    return write(packet, "av_interleaved_write_frame (video)");
}

// Hands the samples over by reference instead of copying them. The frame must be reference-counted
// and hold interleaved 16-bit samples in data[0], which must not be overwritten while the muxer
// still queues the packet. `position` counts samples per channel from the start of the stream.
EngineError AviWriter::writeAudio(const AVFrame &samples, std::int64_t position) {
    av_packet_unref(m_packet.get());
    AVBufferRef *buffer = av_buffer_ref(samples.buf[0]);
    if (buffer == nullptr) {
        return engineError(memFullErr, "out of memory writing sound");
    }
    m_packet->buf = buffer;
    m_packet->data = samples.data[0];
    // 1024 stereo samples make 1024 x 4 = 4096 bytes.
    m_packet->size = samples.nb_samples * m_audio->codecpar->block_align;
    m_packet->stream_index = m_audio->index;
    m_packet->pts = m_packet->dts =
        av_rescale_q(position, AVRational{1, samples.sample_rate}, m_audio->time_base);
    m_packet->duration = samples.nb_samples;
    m_packet->flags = AV_PKT_FLAG_KEY;
    return write(*m_packet, "av_interleaved_write_frame (sound)");
}

EngineError AviWriter::write(AVPacket &packet, const char *call) {
    const int result = av_interleaved_write_frame(m_format, &packet);
    // Data is buffered, so a failed disk write may belong to an earlier packet and show only in
    // the I/O context, not in the call's result.
    if (result < 0 || m_io->error < 0) {
        return failure(call, result < 0 ? result : m_io->error);
    }
    return noError();
}

// Drains the packets held back for interleaving, then lets the muxer write its index and final
// sizes. Call it once, after the last packet.
EngineError AviWriter::finish() {
    int result = av_interleaved_write_frame(m_format, nullptr);
    if (result >= 0) {
        result = av_write_trailer(m_format);
    }
    if (result >= 0) {
        // avio_flush returns nothing, so its outcome is read from the context. The flush must
        // precede addDateTimeOriginal, which reads and writes the descriptor directly, past this
        // buffer.
        avio_flush(m_io);
        result = m_io->error;
    }
    if (result < 0) {
        return failure("av_write_trailer", result);
    }
    return m_recorded != 0 ? addDateTimeOriginal(m_fd, m_recorded) : noError();
}

EngineError AviWriter::failure(const char *call, int result) const {
    // An errno saved by writeCallback wins over the library's result, because it can tell a full
    // disk from a file that is too large.
    if (m_writeErrno != 0) {
        const OSErr code = osErrFromErrno(m_writeErrno, ioErr);
        const char *what = code == dskFulErr ? "the disk is full"
                           : code == fsDataTooBigErr
                               ? "the output file would be larger than the file system of its "
                                 "folder or the file size limit allows"
                               : "cannot write the output file";
        return engineError(code, std::string(what) + " (" + std::strerror(m_writeErrno) + ")");
    }
    return libraryError(call, result, ioErr);
}

// write may accept only part: if 40000 of 65536 bytes go out, the next round sends the remaining
// 25536. An interrupted call is repeated. The errno is saved at once, before later calls can
// change it.
int AviWriter::writeCallback(void *opaque, std::uint8_t *data, int size) {
    auto *self = static_cast<AviWriter *>(opaque);
    int written = 0;
    while (written < size) {
        const ssize_t count =
            ::write(self->m_fd, data + written, static_cast<std::size_t>(size - written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A count of zero sets no errno, so it is reported as a full disk.
            self->m_writeErrno = count < 0 ? errno : ENOSPC;
            return AVERROR(self->m_writeErrno);
        }
        written += static_cast<int>(count);
    }
    return written;
}

std::int64_t AviWriter::seekCallback(void *opaque, std::int64_t offset, int whence) {
    auto *self = static_cast<AviWriter *>(opaque);
    // AVSEEK_FORCE is a flag that can be combined with either kind of request, so it is masked off
    // before comparing or calling lseek.
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) {
        const off_t here = lseek(self->m_fd, 0, SEEK_CUR);
        const off_t end = lseek(self->m_fd, 0, SEEK_END);
        // A size query must not move the file position, or the next write would land at the end of
        // the file.
        lseek(self->m_fd, here, SEEK_SET);
        return end < 0 ? AVERROR(errno) : end;
    }
    const off_t position = lseek(self->m_fd, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

} // namespace veltrano::platform::engine
