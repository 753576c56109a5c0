// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between double and the platform's signed 16.16 Fixed.
#pragma once

#include "platform/QuickTime.h"

namespace veltrano::platform {

// Rounds to the nearest 1/65536 (halves away from zero) and saturates outside the range a Fixed
// holds (just under ±32768); NaN becomes 0.
Fixed toFixed(double value);

// Exact: every Fixed is a double.
double fromFixed(Fixed value);

} // namespace veltrano::platform
