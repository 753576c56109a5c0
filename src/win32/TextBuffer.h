// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Copies a text into a caller's buffer the way the window system does: at most size - 1 bytes
// and a terminating NUL, never cutting a UTF-8 character in two.
#pragma once

#include <algorithm>
#include <string>

namespace veltrano::win32 {

// The number of bytes copied; 0 for a null buffer or a size below 1.
inline int copyText(const std::string &text, char *buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    while (count > 0 && count < text.size() &&
           (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) {
        --count;
    }
    std::copy_n(text.data(), count, buffer);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

} // namespace veltrano::win32
