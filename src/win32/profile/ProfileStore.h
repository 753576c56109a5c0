// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing one value of a profile file on disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::win32::profile {

// The full path a profile function works on: a name without '/' lives in the Windows directory,
// as on Windows. Nothing for an empty name or when there is no Windows directory.
std::optional<std::string> profilePath(std::string_view fileName);

// The value text of the key (see IniDocument::value); nothing when the file cannot be read or
// holds no such key. Takes no lock: writers rename whole files into place.
std::optional<std::string> readProfileValue(const std::string &path, std::string_view section,
                                            std::string_view key);

// Sets the key under the folder's lock and replaces the file atomically; a value that is already
// so is left without taking the lock. False, with the file untouched and the reason said on
// stderr once per file and run, when the file or its folder cannot be written, the way to the
// folder is one another user could steer (see openTrustedFolder), or the entry could not be
// stored.
bool writeProfileValue(const std::string &path, std::string_view section, std::string_view key,
                       std::string_view value);

} // namespace veltrano::win32::profile
