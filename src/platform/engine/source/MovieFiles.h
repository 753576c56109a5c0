// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File references and open movie files: the engine's FSSpec is the absolute path as bytes, and
// an open movie file is a read-only descriptor under a small reference number.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

// Fills `spec` from a native path (the file need not exist). Relative paths are made absolute
// against the current folder. An empty path or one too long for an FSSpec fails with bdNamErr.
EngineError makeFileSpec(const char *path, FSSpec &spec);

class MovieFiles {
public:
    MovieFiles() = default;
    ~MovieFiles();
    MovieFiles(const MovieFiles &) = delete;
    MovieFiles &operator=(const MovieFiles &) = delete;

    // Opens the file read-only: fnfErr when it is missing, permErr when it cannot be read,
    // linkLoopErr when its path loops, notAFileErr for a folder and specialFileErr for a FIFO,
    // device or socket, which is never waited on.
    EngineError open(const std::string &path, short &refNum);
    EngineError close(short refNum);

    // The descriptor and path of an open file; -1 and empty for an unknown number.
    int descriptor(short refNum) const;
    std::string path(short refNum) const;

private:
    struct OpenFile {
        int fd;
        std::string path;
    };

    short unusedRefNum() const;

    std::map<short, OpenFile> m_files;
};

} // namespace veltrano::platform::engine
