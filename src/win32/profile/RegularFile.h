// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole regular file, telling "missing" apart from "unreadable".
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace veltrano::win32::profile {

struct FileSnapshot {
    bool exists = false;
    std::string bytes; // empty when the file does not exist
    mode_t mode = 0;   // permission bits of an existing file
    uid_t owner = 0;   // owner of an existing file
};

// Reads the file at `path` relative to `folderFd` (AT_FDCWD for the working folder). Nothing when
// it exists but cannot be read or is no regular file: a FIFO or a folder of that name is never
// waited on or taken for an empty file.
std::optional<FileSnapshot> readRegularFile(int folderFd, const std::string &path);

} // namespace veltrano::win32::profile
