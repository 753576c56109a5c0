// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File bytes and folder contents, read and written without the program's own code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::test {

// The bytes of a regular file; nothing when it is missing, unreadable or not a regular file
// (a FIFO is never opened).
std::optional<std::string> readBytes(const std::string &path);
// Replaces the file's bytes; throws std::runtime_error when they cannot be written.
void writeBytes(const std::string &path, std::string_view bytes);
// The names directly in the folder, sorted; hidden ones included, nothing for a missing folder.
std::vector<std::string> folderEntries(const std::string &folder);
// Every path below the folder, relative to it, sorted, one a line: for "nothing else was
// written" checks.
std::string folderListing(const std::string &folder);

} // namespace veltrano::test
