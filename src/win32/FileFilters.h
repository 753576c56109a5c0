// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's filters: the structure's pairs of display text and pattern, as Qt's name
// filters ("text (pattern pattern)").
#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace veltrano::win32 {

struct FileFilter {
    std::string text;
    std::string patterns; // separated by ';'
};

// Reads NUL-separated pairs up to the empty text that ends them.
std::vector<FileFilter> readFilterPairs(const char *filters);
// "*.*" becomes "*": every file, as on Windows.
QStringList qtNameFilters(const std::vector<FileFilter> &filters);
// "*.mov" and ".mov" as Qt's default suffix "mov"; empty stays empty.
QString defaultSuffix(const char *extension);

} // namespace veltrano::win32
