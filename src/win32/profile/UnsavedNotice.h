// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Telling the person that a profile file was not written.
#pragma once

#include <string>

namespace veltrano::win32::profile {

// Says on stderr, once per file and run, that the profile file at `path` was not written and why
// ("program: PATH: not saved: REASON"). Windows' profile functions fail silently, but settings
// must not be lost without a word; later failures of the same file add nothing new.
void reportUnsavedProfile(const std::string &path, const std::string &reason);

} // namespace veltrano::win32::profile
