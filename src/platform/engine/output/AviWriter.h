// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Muxing: the RIFF AVI (OpenDML past 1 GiB, as libavformat writes it) through the engine's own
// I/O context into the output's temporary file, so a write error is seen with its cause.
#pragma once

#include <memory>

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/output/AviDateTags.h"
#include "platform/engine/timing/OutputFormat.h"

namespace veltrano::platform::engine {

class AviWriter {
public:
    // Sets up the streams (either may be absent: `video` null, `audio.channels` 0) and writes
    // the header with `tags`.
    static std::unique_ptr<AviWriter> open(int fd, const AVCodecContext *video,
                                           const AudioFormat &audio, const AviTags &tags,
                                           EngineError &error);
    ~AviWriter();
    AviWriter(const AviWriter &) = delete;
    AviWriter &operator=(const AviWriter &) = delete;

    // A video packet in the encoder's time base.
    EngineError writeVideo(AVPacket &packet, AVRational encoderTimeBase);

    // 16-bit interleaved samples starting at output sample `position`.
    EngineError writeAudio(const AVFrame &samples, std::int64_t position);

    // Writes the index and trailer, flushes everything to the file and dates it.
    EngineError finish();

private:
    explicit AviWriter(int fd);
    EngineError addVideo(const AVCodecContext &video);
    EngineError addAudio(const AudioFormat &audio);
    EngineError writeHeader(const AviTags &tags);
    EngineError write(AVPacket &packet, const char *call);
    EngineError failure(const char *call, int result) const;
    static int writeCallback(void *opaque, std::uint8_t *data, int size);
    static std::int64_t seekCallback(void *opaque, std::int64_t offset, int whence);

    int m_fd;
    std::time_t m_recorded = 0;
    int m_writeErrno = 0;
    AVIOContext *m_io = nullptr;
    AVFormatContext *m_format = nullptr;
    AVStream *m_video = nullptr;
    AVStream *m_audio = nullptr;
    PacketPtr m_packet;
};

} // namespace veltrano::platform::engine
