// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Demuxing: a source movie read through its own I/O context from an open file descriptor, so any
// path bytes work and several readers can share one descriptor (each keeps its own position).
#pragma once

#include <memory>
#include <string>

#include <sys/stat.h>

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/source/SingleFileInput.h"

namespace veltrano::platform::engine {

class Demuxer {
public:
    // Opens `fd` (not owned; it must stay open while the demuxer lives, unless the demuxer keeps
    // a descriptor of its own) and reads the stream information. A file the libraries cannot
    // read as a movie fails with invalidMovie, and so does one that is no single movie file
    // (SingleFileInput.h). Failures concern `path`.
    static std::unique_ptr<Demuxer> open(int fd, const std::string &path, EngineError &error);

    // Reads through a descriptor of its own from now on, so it outlives the one it was opened
    // with; false when none could be made.
    bool keepOwnDescriptor();

    // Whether it was opened on the file that `fd` is now, under `path`, and the file is
    // unchanged since: then, while nothing has read from it, it can stand in for a new open of
    // that file and spare the stream probe (which decodes pictures).
    bool reads(int fd, const std::string &path) const;

    // A second reader of a file already opened and probed, for a track read on a thread of its
    // own: its header only (the first reader has the stream information), `stream` kept alone.
    static std::unique_ptr<Demuxer> openTrack(int fd, const std::string &path, int stream,
                                              EngineError &error);

    ~Demuxer();
    Demuxer(const Demuxer &) = delete;
    Demuxer &operator=(const Demuxer &) = delete;

    AVFormatContext &format() { return *m_format; }
    std::int64_t fileSize() const;

    // Packets of `stream` alone from now on; the others are skipped unread.
    void keepOnly(int stream);

    // The next packet; AVERROR_EOF at the end.
    int readPacket(AVPacket &packet);

private:
    // What tells one version of a file from another: a replaced file is another inode, a
    // rewritten one has another change time.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        timespec changed{};
        bool operator==(const FileIdentity &other) const;
    };

    explicit Demuxer(int fd);
    static bool identify(int fd, FileIdentity &identity);
    // Without its stream information yet. The ISO family's demuxer reads what it recognises, the
    // library's probe the rest; openInputAs with a null `format` probes.
    static std::unique_ptr<Demuxer> openInput(int fd, const std::string &path, EngineError &error);
    static std::unique_ptr<Demuxer> openInputAs(int fd, const std::string &path,
                                                const AVInputFormat *format, EngineError &error);
    // The format the library's probe finds, when it is one the converter reads.
    const AVInputFormat *probeFormat(const std::string &path, EngineError &error);
    EngineError readStreamInfo();
    static int readCallback(void *opaque, std::uint8_t *buffer, int size);
    static std::int64_t seekCallback(void *opaque, std::int64_t offset, int whence);

    int m_fd;
    bool m_ownsFd = false;
    std::string m_path;
    FileIdentity m_identity;
    std::int64_t m_position = 0;
    AVIOContext *m_io = nullptr;
    AVFormatContext *m_format = nullptr;
    SingleFileInput m_input; // outlives m_format, which refers to it
};

} // namespace veltrano::platform::engine
