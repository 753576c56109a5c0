// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file by a complete new one, so that readers see the old file or the new, never a
// part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace veltrano::win32::profile {

// Writes the bytes into a temporary file beside `name` in the open folder, syncs it, renames it
// over `name` and syncs the folder. The new file gets `mode` when given (an old file's permission
// bits), else 0666 less the umask. On failure nothing is left behind and `name` is untouched.
bool replaceFileAtomically(int folderFd, const std::string &name, std::string_view bytes,
                           std::optional<mode_t> mode);

// Removes the temporary files that writers killed before their rename (SIGKILL, a power loss)
// left beside `name`: only files of exactly our temporary names' shape, the running user's own,
// whose writing process is gone. Call only under the folder's lock: every writer makes and
// renames its temporary file under it, so no running writer's file is ever taken.
void removeLeftoverTemporaries(int folderFd, const std::string &name);

} // namespace veltrano::win32::profile
