// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The folder that stands in for the Windows directory.
#pragma once

#include <optional>
#include <string>

namespace veltrano::win32::profile {

// $XDG_CONFIG_HOME when it is set and absolute, else $HOME/.config when $HOME is absolute, else
// the password database's home directory + "/.config". Nothing when none of them names a folder.
std::optional<std::string> configDirectoryPath();

// The same folder, created (0700, with its parents) when missing and the way to it is one that
// no other user can steer (see openTrustedFolder). The name is given even when it cannot be
// created: reads then find no file there and writes fail.
std::optional<std::string> windowsDirectory();

} // namespace veltrano::win32::profile
