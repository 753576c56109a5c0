// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MovieReport.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/PrintableText.h"

namespace veltrano::platform {
namespace {

// The engine records from the calling thread, but a worker thread may report a failure of its
// own, so the record is guarded.
std::mutex g_reportMutex;
MovieReport g_report;

} // namespace

void reportMovieFailure(const std::string &path, OSErr code, const std::string &reason) {
    std::lock_guard lock(g_reportMutex);
    g_report.failedPath = path;
    g_report.failureReason = reason;
    g_report.failureCode = code;
}

void reportMovieWarning(const std::string &path, const std::string &text) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name,
                 escapeControlCharacters(path).c_str(), text.c_str());
    std::lock_guard lock(g_reportMutex);
    g_report.warnings.push_back({path, text});
}

void reportFileNamed(const std::string &path) {
    std::lock_guard lock(g_reportMutex);
    if (!g_report.fileNamed) {
        g_report.fileNamed = true;
        g_report.namedPath = path;
    }
}

void reportInterruption(int signal) {
    std::lock_guard lock(g_reportMutex);
    g_report.interruptedBy = signal;
}

void reportExportWritten(const std::string &path) {
    std::lock_guard lock(g_reportMutex);
    g_report.exportWritten = true;
    g_report.writtenPath = path;
}

MovieReport currentMovieReport() {
    std::lock_guard lock(g_reportMutex);
    return g_report;
}

void resetMovieReport() {
    std::lock_guard lock(g_reportMutex);
    g_report = {};
}

} // namespace veltrano::platform
