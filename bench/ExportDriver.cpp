// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Converts one movie the way the program does: probe the source, set the output size through
// the exporter's settings container, export the whole movie. For benchmarks.
//
//   veltrano_export_driver SOURCE OUTPUT [DIVISOR]   (DIVISOR: 1 same size, 2 half, ...)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ExportSize.h"
#include "platform/MovieReport.h"
#include "platform/QuickTime.h"

namespace {

std::vector<char> pathBuffer(const std::string &path) {
    std::vector<char> buffer(std::max<std::size_t>(1024, path.size() + 1), '\0');
    path.copy(buffer.data(), path.size());
    return buffer;
}

Movie openMovie(const std::string &path) {
    auto buffer = pathBuffer(path);
    FSSpec spec{};
    NativePathNameToFSSpec(buffer.data(), &spec, 0);
    short refNum = 0;
    if (OpenMovieFile(&spec, &refNum, fsRdPerm) != noErr) {
        return nullptr;
    }
    Movie movie = nullptr;
    NewMovieFromFile(&movie, refNum, nullptr, nullptr, newMovieActive, nullptr);
    CloseMovieFile(refNum);
    return movie;
}

int fail(const char *path) {
    const auto report = veltrano::platform::currentMovieReport();
    std::fprintf(stderr, "export driver: %s: %s\n", path, report.failureReason.c_str());
    return 1;
}

int convert(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE OUTPUT [DIVISOR]\n", argv[0]);
        return 2;
    }
    const int divisor = argc > 3 ? std::atoi(argv[3]) : 2;
    if (InitializeQTML(0) != noErr) {
        return fail("InitializeQTML");
    }
    EnterMovies();
    ComponentInstance exporter = OpenDefaultComponent('spit', 'VfW ');
    Movie probe = openMovie(argv[1]);
    if (probe == nullptr || exporter == nullptr) {
        return fail(argv[1]);
    }
    Rect box{};
    GetMovieBox(probe, &box);
    const double factor = 1.0 / divisor;
    WriteExportSize(exporter, X2Fix(factor * (box.bottom - box.top)),
                    X2Fix(factor * (box.right - box.left)));
    Movie movie = openMovie(argv[1]);
    auto output = pathBuffer(argv[2]);
    FSSpec outputSpec{};
    NativePathNameToFSSpec(output.data(), &outputSpec, 0);
    const auto result =
        MovieExportToFile(exporter, &outputSpec, movie, nullptr, 0, GetMovieDuration(movie));
    DisposeMovie(movie);
    DisposeMovie(probe);
    CloseComponent(exporter);
    ExitMovies();
    return result == noErr ? 0 : fail(argv[2]);
}

} // namespace

// Ends as the program does, with _exit and without the libraries' teardown, so the two compare
// alike.
int main(int argc, char **argv) {
    const int code = convert(argc, argv);
    std::fflush(nullptr);
    ::_exit(code);
}
