// The platform takes paths as writable, NUL-terminated buffers of at least 1024 bytes.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

inline std::vector<char> MakePathBuffer(const char *path) {
    constexpr std::size_t kMinimumSize = 1024;
    const std::size_t length = std::strlen(path);
    std::vector<char> buffer(std::max(kMinimumSize, length + 1), '\0');
    std::memcpy(buffer.data(), path, length);
    return buffer;
}
