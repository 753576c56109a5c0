// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A source is read as the one file it is and nothing more. Only container formats of single
// movie files are read, and every further input a demuxer asks for (a playlist's segments, a
// concat list's files, a manifest's representations, a movie's external data reference, a URL)
// is refused and remembered, so that such a file is no movie, with the reason: whatever it
// points at could be another user's file or a server, and must never end up in the output.
#pragma once

#include <string>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

class SingleFileInput {
public:
    // Whether the converter reads files of `format`: the ISO family, AVI, Matroska/WebM,
    // MPEG-PS/TS, FLV, ASF, Ogg, RealMedia and raw streams of phone codecs.
    static bool readsFormat(const AVInputFormat &format);

    // invalidMovie naming `format`, for one that readsFormat refuses.
    static EngineError unreadFormat(const AVInputFormat &format);

    // Confines `context` (read through the caller's own I/O context) to that input before
    // avformat_open_input, and adds the options that go with it to `options`. This object
    // must outlive the context.
    void confine(AVFormatContext &context, AVDictionary *&options);

    // invalidMovie naming the first further input the demuxer asked for, else no error.
    EngineError refusedInputs() const;

private:
    static int refuseOpen(AVFormatContext *context, AVIOContext **io, const char *url, int flags,
                          AVDictionary **options);

    std::string m_firstRefused;
    int m_refused = 0;
};

} // namespace veltrano::platform::engine
