// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MovieFiles.h"

#include <algorithm>
#include <cstring>

std::vector<char> MakePathBuffer(const char *path) {
    constexpr std::size_t kMinimumSize = 1024;
    const std::size_t length = std::strlen(path);
    std::vector<char> buffer(std::max(kMinimumSize, length + 1), '\0');
    std::memcpy(buffer.data(), path, length);
    return buffer;
}

FSSpec MakeFileSpec(const char *path) {
    std::vector<char> buffer = MakePathBuffer(path);
    FSSpec spec{};
    NativePathNameToFSSpec(buffer.data(), &spec, 0);
    return spec;
}

Movie OpenMovieAt(const char *path) {
    const FSSpec spec = MakeFileSpec(path);
    short fileRef = 0;
    const bool opened = OpenMovieFile(&spec, &fileRef, fsRdPerm) == noErr;
    // Asked also when the file did not open: the platform then answers with no movie.
    Movie movie = nullptr;
    NewMovieFromFile(&movie, fileRef, nullptr, nullptr, newMovieActive, nullptr);
    if (opened)
        CloseMovieFile(fileRef);
    return movie;
}
