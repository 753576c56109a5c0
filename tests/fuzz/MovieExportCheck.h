// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The invariants of opening arbitrary bytes as a movie and exporting its first seconds to AVI
// through the movie platform's operations, as the program calls them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::fuzz {

// Longest stretch of the source that is exported, in the platform's milliseconds: enough for
// several frames and audio packets, short enough for thousands of inputs a minute.
inline constexpr int kExportedMilliseconds = 2000;

struct MovieExportOutcome {
    bool opened = false;   // the bytes made a movie
    bool exported = false; // its export succeeded
    // The invariants that did not hold; empty when all held.
    std::vector<std::string> violations;
};

// Saves the bytes as a source file, opens it, and exports its start over an older output file.
// The invariants: the movie's box and duration are sane; progress runs 0, 1... non-decreasing up
// to exactly 1.0, then 2, on this thread; a successful export leaves a RIFF AVI file, a failed
// one the older file as it was and a reason for the user; nothing else is left in the folder.
MovieExportOutcome checkMovieExport(std::string_view bytes);

} // namespace veltrano::fuzz
