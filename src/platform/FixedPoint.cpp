// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FixedPoint.h"

#include <cmath>
#include <limits>

namespace veltrano::platform {

// Converts between double and 16.16 fixed point by scaling with 65536, so 1.5 becomes 98304 and
// 98304 becomes 1.5 again.
Fixed toFixed(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double scaled = std::round(value * 65536.0);
    // Compared as doubles before the cast, because casting an out-of-range double to an integer is
    // undefined; infinities end here too.
    if (scaled >= static_cast<double>(std::numeric_limits<Fixed>::max())) {
        return std::numeric_limits<Fixed>::max();
    }
    if (scaled <= static_cast<double>(std::numeric_limits<Fixed>::min())) {
        return std::numeric_limits<Fixed>::min();
    }
    return static_cast<Fixed>(scaled);
}

double fromFixed(Fixed value) {
    return static_cast<double>(value) / 65536.0;
}

} // namespace veltrano::platform
