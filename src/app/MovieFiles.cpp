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
    if (OpenMovieFile(&spec, &fileRef, fsRdPerm) != noErr)
        return nullptr; // asking for a movie now would only bury why the file did not open
    Movie movie = nullptr;
    NewMovieFromFile(&movie, fileRef, nullptr, nullptr, newMovieActive, nullptr);
    CloseMovieFile(fileRef);
    return movie;
}
