// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformTestSupport.h"

#include <algorithm>
#include <cstdint>

#include "app/ExportSize.h"

namespace veltrano::platform::test {

namespace {

// Copies the path into a zero-filled buffer of at least 1024 bytes, more for a longer path. copy()
// adds no terminator; the spare zero byte supplies it.
std::vector<char> pathBuffer(const std::string &path) {
    std::vector<char> buffer(std::max<std::size_t>(1024, path.size() + 1), '\0');
    path.copy(buffer.data(), path.size());
    return buffer;
}

} // namespace

// `error` holds the code of the first step that failed. The caller owns the returned movie and has
// to dispose of it.
Movie openMovie(const std::string &path, OSErr &error) {
    auto buffer = pathBuffer(path);
    FSSpec spec{};
    error = NativePathNameToFSSpec(buffer.data(), &spec, 0);
    if (error != noErr) {
        return nullptr;
    }
    short refNum = 0;
    error = OpenMovieFile(&spec, &refNum, fsRdPerm);
    if (error != noErr) {
        return nullptr;
    }
    Movie movie = nullptr;
    error = NewMovieFromFile(&movie, refNum, nullptr, nullptr, newMovieActive, nullptr);
    // Closed whether or not the movie was made; `error` keeps the result of NewMovieFromFile.
    CloseMovieFile(refNum);
    return movie;
}

// When the open fails, sizing and export are skipped and exportError stays noErr, so openError
// must be checked to tell. The exporter is closed on either path.
ExportResult convertMovie(const std::string &source, const std::string &output, double width,
                          double height, MovieProgressUPP progress, long refcon) {
    ExportResult result;
    ComponentInstance exporter = OpenDefaultComponent('spit', 'VfW ');
    MovieExportSetProgressProc(exporter, progress, refcon);
    Movie movie = openMovie(source, result.openError);
    if (movie != nullptr && width > 0) {
        // Height goes before width here, the reverse of this function's own parameters.
        result.settingsError = WriteExportSize(exporter, X2Fix(height), X2Fix(width));
    }
    auto outputBuffer = pathBuffer(output);
    FSSpec outputSpec{};
    NativePathNameToFSSpec(outputBuffer.data(), &outputSpec, 0);
    if (movie != nullptr) {
        result.exportError = static_cast<OSErr>(
            MovieExportToFile(exporter, &outputSpec, movie, nullptr, 0, GetMovieDuration(movie)));
        DisposeMovie(movie);
    }
    CloseComponent(exporter);
    return result;
}

} // namespace veltrano::platform::test
