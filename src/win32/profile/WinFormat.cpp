// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdarg>

#include "win32/profile/WinProfile.h"
#include "win32/profile/WindowsFormat.h"

namespace {

// Windows' wsprintf never writes more than this, terminator included.
constexpr std::size_t kWsprintfLimit = 1024;

} // namespace

int wsprintfA(LPSTR lpOut, LPCSTR lpFormat, ...) {
    if (lpOut == nullptr || lpFormat == nullptr)
        return 0;
    va_list args;
    va_start(args, lpFormat);
    int length = 0;
    try {
        length =
            veltrano::win32::profile::formatWindowsStyle(lpOut, kWsprintfLimit, lpFormat, args);
    } catch (...) {
        lpOut[0] = '\0';
    }
    va_end(args);
    return length;
}
