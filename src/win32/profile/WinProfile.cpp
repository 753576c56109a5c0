// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/WinProfile.h"

#include <cstring>

#include "win32/profile/ConfigDirectory.h"
#include "win32/profile/ProfileInteger.h"
#include "win32/profile/ProfileStore.h"

namespace profile = veltrano::win32::profile;

// Like every face of the window layer these never throw; an exception (out of memory) is
// answered as the failure the call can report.

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
    try {
        const auto folder = profile::windowsDirectory();
        if (!folder)
            return 0;
        const auto length = static_cast<UINT>(folder->size());
        // The terminator needs a byte too, hence >=: a folder of 11 characters needs uSize 12, and
        // with 11 the answer is 12. A null buffer asks for the size in the same way.
        if (lpBuffer == nullptr || folder->size() >= uSize)
            return length + 1;
        std::memcpy(lpBuffer, folder->c_str(), folder->size() + 1);
        return length;
    } catch (...) {
        return 0;
    }
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    // The default passes through the unsigned return type unchanged in its bits: -1 leaves as
    // 4294967295 and is -1 again in the caller's int.
    const auto fallback = static_cast<UINT>(nDefault);
    if (lpAppName == nullptr || lpKeyName == nullptr || lpFileName == nullptr)
        return fallback;
    try {
        const auto path = profile::profilePath(lpFileName);
        // Each stage passes an empty optional on, so a missing path, value or number ends in the
        // fallback at value_or.
        const auto text =
            path ? profile::readProfileValue(*path, lpAppName, lpKeyName) : std::nullopt;
        const auto number = text ? profile::parseProfileInteger(*text) : std::nullopt;
        return number.value_or(fallback);
    } catch (...) {
        return fallback;
    }
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName) {
    if (lpAppName == nullptr || lpKeyName == nullptr || lpString == nullptr ||
        lpFileName == nullptr)
        return FALSE;
    try {
        const auto path = profile::profilePath(lpFileName);
        // Without a path nothing is written, and the answer is FALSE as for a failed write.
        return path && profile::writeProfileValue(*path, lpAppName, lpKeyName, lpString) ? TRUE
                                                                                         : FALSE;
    } catch (...) {
        return FALSE;
    }
}
