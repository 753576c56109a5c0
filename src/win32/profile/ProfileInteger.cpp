// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/ProfileInteger.h"

namespace veltrano::win32::profile {

std::optional<std::uint32_t> parseProfileInteger(std::string_view valueText) {
    if (valueText.empty())
        return std::nullopt;
    bool negative = false;
    if (valueText.front() == '-' || valueText.front() == '+') {
        negative = valueText.front() == '-';
        valueText.remove_prefix(1);
    }
    // Unsigned arithmetic wraps, which is Windows' answer to numbers out of range.
    std::uint32_t magnitude = 0;
    for (char c : valueText) {
        if (c < '0' || c > '9')
            break;
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return negative ? 0u - magnitude : magnitude;
}

} // namespace veltrano::win32::profile
