// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ProfileFile.h"

#include <cstring>

#include "win32/profile/WinProfile.h"

namespace {

// The Windows directory may use this much of the path, terminator included.
constexpr UINT kDirectoryRoom = 256;

} // namespace

CProfileFile::CProfileFile(LPCSTR lpszFileName) : m_szPath{} {
    const UINT length = GetWindowsDirectoryA(m_szPath, kDirectoryRoom);
    if (length == 0 || length >= kDirectoryRoom) {
        m_szPath[0] = '\0';
        return;
    }
    // "/" is appended always, also after a trailing one, as the backslash is on Windows.
    if (length + 1 + std::strlen(lpszFileName) >= sizeof m_szPath) {
        m_szPath[0] = '\0';
        return;
    }
    std::strcat(m_szPath, "/");
    std::strcat(m_szPath, lpszFileName);
}
