// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text for the one-line reasons on stderr, whatever bytes a path holds.
#pragma once

#include <string>

namespace veltrano::platform {

// The text with its control characters written as \n, \t, \r or \xNN, so a path holding
// them stays on its one line and cannot move the terminal's cursor. Inline: the program's pure
// rules use it without linking the platform.
inline std::string escapeControlCharacters(const std::string &text) {
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kDigits[] = "0123456789abcdef";
            escaped += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace veltrano::platform
