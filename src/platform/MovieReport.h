// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What this process's movie work came to, kept apart from the operations' OSErr results so the
// process can end with the right exit status and one readable line on stderr.
#pragma once

#include <string>
#include <vector>

#include "platform/QuickTime.h"

namespace veltrano::platform {

// Something a conversion went on past, e.g. "the movie is damaged: ...", about the file `path`.
struct MovieWarning {
    std::string path;
    std::string text;
};

struct MovieReport {
    bool exportWritten = false; // an export completed and its file is in place
    std::string writtenPath;    // that file
    bool fileNamed = false;     // a file was named to the platform: a conversion was asked for
    std::string namedPath;      // the first file named (the source), when one was
    std::string failedPath;     // the file the last failure concerned, empty when none
    std::string failureReason;  // e.g. "not a movie the platform can open", empty when none
    OSErr failureCode = noErr;  // the error the last failure answered
    int interruptedBy = 0;      // the signal that stopped an export, 0 when none did
    std::vector<MovieWarning> warnings; // what was converted only in part, in the order said
};

// Records a failure where it happens: the path it concerns, the error answered and a short
// reason naming the cause.
void reportMovieFailure(const std::string &path, OSErr code, const std::string &reason);

// Records a warning about `path` (e.g. "the movie is damaged: ..."): the conversion goes on, but a
// person must hear of it. It is printed on stderr at once, as "program: PATH: text".
void reportMovieWarning(const std::string &path, const std::string &text);

// Records that `path` was named to the platform; the first one named is kept.
void reportFileNamed(const std::string &path);

// Records that a signal stopped the export (SIGINT, SIGTERM, SIGHUP).
void reportInterruption(int signal);

// Records that an export wrote `path` completely.
void reportExportWritten(const std::string &path);

MovieReport currentMovieReport();

// Forgets everything recorded, so the next conversion of several in one process starts its own
// record.
void resetMovieReport();

} // namespace veltrano::platform
