// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/source/Demuxer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <libavutil/intreadwrite.h>
#include <unistd.h>

namespace veltrano::platform::engine {
namespace {

// A larger buffer only holds more of the file: 256 KB read a 20 MB clip no faster, and a track
// read alone jumps over the others' data.
constexpr int kReadBufferSize = 32 * 1024;

// Movies of the ISO family (3GP, 3G2, MP4, MOV, AMC, whatever their brand) begin with a file type
// box. Naming their demuxer spares the library's probe, which runs every demuxer's test on the
// file and maps some 2 MB of the libraries' code doing so (libopenmpt's alone 1.1 MB). Still
// images of the family (JPEG 2000, JPEG XL) are left to the probe, which gives them to others.
const AVInputFormat *isoFamilyFormat(int fd) {
    std::array<char, 12> head{};
    if (pread(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size())) {
        return nullptr;
    }
    const auto boxSize = AV_RB32(head.data());
    if (boxSize < 8 || std::memcmp(&head[4], "ftyp", 4) != 0) {
        return nullptr;
    }
    for (const char *brand : {"jp2 ", "jpx ", "jxl "}) {
        if (std::memcmp(&head[8], brand, 4) == 0) {
            return nullptr;
        }
    }
    return av_find_input_format("mov");
}

bool sameTime(const timespec &a, const timespec &b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool Demuxer::FileIdentity::operator==(const FileIdentity &other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

bool Demuxer::identify(int fd, FileIdentity &identity) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return false;
    }
    identity = {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    return true;
}

Demuxer::Demuxer(int fd) : m_fd(fd) {}

Demuxer::~Demuxer() {
    avformat_close_input(&m_format);
    if (m_io != nullptr) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_ownsFd) {
        ::close(m_fd);
    }
}

std::unique_ptr<Demuxer> Demuxer::openInput(int fd, const std::string &path, EngineError &error) {
    const AVInputFormat *format = isoFamilyFormat(fd);
    std::unique_ptr<Demuxer> demuxer = openInputAs(fd, path, format, error);
    // Should that demuxer refuse the file, the probe has the last word, as without it.
    if (!demuxer && format != nullptr && error.code == invalidMovie) {
        demuxer = openInputAs(fd, path, nullptr, error);
    }
    return demuxer;
}

std::unique_ptr<Demuxer> Demuxer::openInputAs(int fd, const std::string &path,
                                              const AVInputFormat *format, EngineError &error) {
    std::unique_ptr<Demuxer> demuxer(new Demuxer(fd));
    auto *buffer = static_cast<unsigned char *>(av_malloc(kReadBufferSize));
    if (buffer != nullptr) {
        demuxer->m_io = avio_alloc_context(buffer, kReadBufferSize, 0, demuxer.get(),
                                           &Demuxer::readCallback, nullptr, &Demuxer::seekCallback);
    }
    demuxer->m_format = avformat_alloc_context();
    if (demuxer->m_io == nullptr || demuxer->m_format == nullptr) {
        av_free(demuxer->m_io == nullptr ? buffer : nullptr);
        error = engineError(memFullErr, "out of memory opening the movie");
        return nullptr;
    }
    demuxer->m_format->pb = demuxer->m_io;
    demuxer->m_format->flags |= AVFMT_FLAG_CUSTOM_IO; // closing the context leaves m_io alone
    if (format == nullptr && (format = demuxer->probeFormat(path, error)) == nullptr) {
        return nullptr;
    }
    AVDictionary *options = nullptr;
    demuxer->m_input.confine(*demuxer->m_format, options);
    // The path only lends its extension to format probing; the data comes from the descriptor.
    const int result = avformat_open_input(&demuxer->m_format, path.c_str(), format, &options);
    av_dict_free(&options);
    error = demuxer->m_input.refusedInputs();
    if (result < 0 && !error.failed()) {
        error = engineError(
            invalidMovie,
            "not a movie the platform can open (avformat_open_input: " + avErrorText(result) + ")");
    }
    return error.failed() ? nullptr : std::move(demuxer);
}

const AVInputFormat *Demuxer::probeFormat(const std::string &path, EngineError &error) {
    const AVInputFormat *format = nullptr;
    const int result = av_probe_input_buffer2(m_io, &format, path.c_str(), nullptr, 0, 0);
    if (result < 0 || format == nullptr) {
        error =
            engineError(invalidMovie,
                        "not a movie the platform can open (probing: " + avErrorText(result) + ")");
        return nullptr;
    }
    if (!SingleFileInput::readsFormat(*format)) {
        error = SingleFileInput::unreadFormat(*format);
        return nullptr;
    }
    return format;
}

EngineError Demuxer::readStreamInfo() {
    // The probe decodes a picture or two only for their parameters; deblocking them changes none
    // and is a fifth of its work on a large picture.
    std::vector<AVDictionary *> options(m_format->nb_streams, nullptr);
    for (AVDictionary *&streamOptions : options) {
        av_dict_set(&streamOptions, "skip_loop_filter", "all", 0);
    }
    const int result = avformat_find_stream_info(m_format, options.data());
    for (AVDictionary *&streamOptions : options) {
        av_dict_free(&streamOptions);
    }
    if (EngineError refused = m_input.refusedInputs(); refused.failed()) {
        return refused;
    }
    if (result < 0) {
        return engineError(invalidMovie, "cannot read the movie's tracks "
                                         "(avformat_find_stream_info: " +
                                             avErrorText(result) + ")");
    }
    return noError();
}

std::unique_ptr<Demuxer> Demuxer::open(int fd, const std::string &path, EngineError &error) {
    std::unique_ptr<Demuxer> demuxer = openInput(fd, path, error);
    if (demuxer) {
        error = demuxer->readStreamInfo();
    }
    if (error.failed()) {
        error = concerning(path, error);
        return nullptr;
    }
    demuxer->m_path = path;
    if (!identify(fd, demuxer->m_identity)) {
        demuxer->m_identity.size = -1; // never matches: never stands in for a new open
    }
    return demuxer;
}

bool Demuxer::reads(int fd, const std::string &path) const {
    FileIdentity identity;
    return m_identity.size >= 0 && m_path == path && identify(fd, identity) &&
           identity == m_identity;
}

bool Demuxer::keepOwnDescriptor() {
    if (!m_ownsFd) {
        const int own = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (own < 0) {
            return false;
        }
        m_fd = own;
        m_ownsFd = true;
    }
    return true;
}

std::unique_ptr<Demuxer> Demuxer::openTrack(int fd, const std::string &path, int stream,
                                            EngineError &error) {
    std::unique_ptr<Demuxer> demuxer = openInput(fd, path, error);
    if (!demuxer) {
        error = concerning(path, error);
        return nullptr;
    }
    // Formats without a header of their tracks find them only by reading on.
    if (stream >= static_cast<int>(demuxer->m_format->nb_streams)) {
        error = demuxer->readStreamInfo();
    }
    if (!error.failed() && stream >= static_cast<int>(demuxer->m_format->nb_streams)) {
        error = engineError(invalidMovie, "the movie's tracks changed while it was read");
    }
    if (error.failed()) {
        error = concerning(path, error);
        return nullptr;
    }
    demuxer->keepOnly(stream);
    return demuxer;
}

void Demuxer::keepOnly(int stream) {
    for (unsigned index = 0; index < m_format->nb_streams; ++index) {
        m_format->streams[index]->discard =
            static_cast<int>(index) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

std::int64_t Demuxer::fileSize() const {
    struct stat status {};
    return fstat(m_fd, &status) == 0 ? status.st_size : -1;
}

int Demuxer::readPacket(AVPacket &packet) {
    return av_read_frame(m_format, &packet);
}

int Demuxer::readCallback(void *opaque, std::uint8_t *buffer, int size) {
    auto *self = static_cast<Demuxer *>(opaque);
    for (;;) {
        const ssize_t count =
            pread(self->m_fd, buffer, static_cast<std::size_t>(size), self->m_position);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return AVERROR(errno);
        }
        if (count == 0) {
            return AVERROR_EOF;
        }
        self->m_position += count;
        return static_cast<int>(count);
    }
}

std::int64_t Demuxer::seekCallback(void *opaque, std::int64_t offset, int whence) {
    auto *self = static_cast<Demuxer *>(opaque);
    const std::int64_t size = self->fileSize();
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size < 0 ? AVERROR(errno) : size;
    case SEEK_SET:
        self->m_position = offset;
        break;
    case SEEK_CUR:
        self->m_position += offset;
        break;
    case SEEK_END:
        if (size < 0) {
            return AVERROR(errno);
        }
        self->m_position = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    return self->m_position;
}

} // namespace veltrano::platform::engine
