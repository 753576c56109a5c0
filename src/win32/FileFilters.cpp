// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/FileFilters.h"

#include <cstring>

namespace veltrano::win32 {

std::vector<FileFilter> readFilterPairs(const char *filters) {
    std::vector<FileFilter> pairs;
    if (!filters) {
        return pairs;
    }
    while (*filters) {
        FileFilter filter{filters, {}};
        filters += std::strlen(filters) + 1;
        filter.patterns = filters;
        filters += std::strlen(filters) + (*filters ? 1 : 0);
        pairs.push_back(std::move(filter));
    }
    return pairs;
}

namespace {

// Windows matches "*.*" against every name, with a dot or without; Qt's "*.*" wants a dot.
QString qtPattern(const QString &pattern) {
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

} // namespace

QStringList qtNameFilters(const std::vector<FileFilter> &filters) {
    QStringList names;
    for (const FileFilter &filter : filters) {
        QStringList patterns;
        for (const QString &pattern : QString::fromStdString(filter.patterns).split(u';')) {
            if (!pattern.trimmed().isEmpty()) {
                patterns << qtPattern(pattern.trimmed());
            }
        }
        names << QString::fromStdString(filter.text) + QStringLiteral(" (") + patterns.join(u' ') +
                     u')';
    }
    return names;
}

// Windows appends the default extension without its dot; a wildcard prefix cannot be meant as a
// part of a file name.
QString defaultSuffix(const char *extension) {
    QString suffix = QString::fromUtf8(extension ? extension : "");
    if (suffix.startsWith(QLatin1String("*."))) {
        suffix.remove(0, 2);
    } else if (suffix.startsWith(u'.')) {
        suffix.remove(0, 1);
    }
    return suffix;
}

} // namespace veltrano::win32
