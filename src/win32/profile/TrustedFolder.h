// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the folder a profile file is written in, so that no other user can steer the write.
#pragma once

#include <optional>
#include <string>

#include "win32/profile/UniqueFd.h"

namespace veltrano::win32::profile {

// The kernel's own limit on the symbolic links one path may pass.
inline constexpr int kMostSymbolicLinks = 40;

enum class MissingFolders { Refuse, Create };

struct FolderOpening {
    UniqueFd folder;     // open for reading, locking and syncing; closed when refused
    std::string refusal; // why the folder was not opened; empty when it was
};

// Opens the folder at `path` (relative to `startFd`, AT_FDCWD for the working folder) one name at
// a time, so what is checked is what is used, whatever is renamed meanwhile. A symbolic link on
// the way is followed only when it belongs to the running user or root: another user's link
// would lead a root run into a folder of root's choosing. The folder reached must belong to the
// running user or root and be writable by nobody else (a group that is the user's own private
// group excepted). With MissingFolders::Create, missing folders are made (0700) on the way, each
// checked the same; where the way is refused, none is made.
FolderOpening openTrustedFolder(int startFd, const std::string &path, MissingFolders missing);

// What the symbolic link `name` in the open folder holds; nothing when it cannot be read.
std::optional<std::string> linkTarget(int folderFd, const std::string &name);

} // namespace veltrano::win32::profile
