// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/DialogInteger.h"

#include <limits>

namespace veltrano::mfc {

// Scans the text once from left to right, gathering the digits without their sign in a wider type,
// then applies the sign and checks the int range.
std::optional<int> parseDialogInteger(std::string_view text) {
    text = text.substr(0, kIntegerTextLimit);
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    std::size_t digits = 0;
    // One more than the largest int, 2147483648, so that "-2147483648" gets through the loop. The
    // same digits without the minus fail the range check below. Stopping beyond this limit also
    // keeps a long run of digits from overflowing value.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
        value = value * 10 + (text[pos] - '0');
        if (value > kLimit) {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace veltrano::mfc
