// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The formatting rules of Windows' wsprintf.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace veltrano::win32::profile {

// Formats like wsprintf into out (capacity bytes, at least 1), always terminated, cutting what
// does not fit. Returns the number of characters stored without the terminator.
int formatWindowsStyle(char *out, std::size_t capacity, const char *format, va_list args);

} // namespace veltrano::win32::profile
