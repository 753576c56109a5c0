// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/UnsavedNotice.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

namespace veltrano::win32::profile {

// Prints the first failure reported for a path and drops later ones, even with another reason; the
// set of paths lasts as long as the process, and one mutex guards it.
void reportUnsavedProfile(const std::string &path, const std::string &reason) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    if (reported.insert(path).second)
        std::fprintf(stderr, "%s: %s: not saved: %s\n", program_invocation_short_name, path.c_str(),
                     reason.c_str());
}

} // namespace veltrano::win32::profile
