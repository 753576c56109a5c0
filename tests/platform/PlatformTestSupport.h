// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's way of opening, sizing and converting a movie, for the movie platform's tests,
// and the shared test support they use with it.
#pragma once

#include <string>

#include "platform/QuickTime.h"
#include "support/Clips.h"
#include "support/Files.h"
#include "support/MovieReader.h"
#include "support/ScratchFolder.h"

namespace veltrano::platform::test {

// Opens a movie as the program does (file reference, open, new movie, close).
Movie openMovie(const std::string &path, OSErr &error);

struct ExportResult {
    OSErr openError = noErr;     // opening the source
    OSErr settingsError = noErr; // applying the size
    OSErr exportError = noErr;
};

// Converts `source` to `output` as the program does: probe, size (when width > 0), export.
ExportResult convertMovie(const std::string &source, const std::string &output, double width,
                          double height, MovieProgressUPP progress = nullptr, long refcon = 0);

} // namespace veltrano::platform::test
