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

// The same folder, created (0700, with its parents) when missing. The name is given even when it
// cannot be created: reads then find no file there and writes fail.
std::optional<std::string> windowsDirectory();

// Creates the folder and its missing parents with the given mode; true when it exists afterwards.
bool makeDirectories(const std::string &path, unsigned mode);

} // namespace veltrano::win32::profile
