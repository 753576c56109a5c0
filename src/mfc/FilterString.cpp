// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/FilterString.h"

#include <algorithm>

namespace veltrano::mfc {

std::string filterPairs(const char *framework) {
    std::string pairs = framework ? framework : "";
    std::replace(pairs.begin(), pairs.end(), '|', '\0');
    // Two NULs end the list, whether or not the text closed it with "||".
    while (pairs.size() < 2 || pairs[pairs.size() - 1] != '\0' || pairs[pairs.size() - 2] != '\0') {
        pairs += '\0';
    }
    return pairs;
}

} // namespace veltrano::mfc
