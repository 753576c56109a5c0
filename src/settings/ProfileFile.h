// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the program's settings records: an INI file in the Windows directory.
#pragma once

#include "win32/WinTypes.h"

class CProfileFile {
public:
    explicit CProfileFile(LPCSTR lpszFileName);

    virtual BOOL Load() = 0;
    virtual BOOL Save() = 0;

protected:
    // Records are destroyed only as their own class, never through this base, so the destructor
    // stays non-virtual and out of reach.
    ~CProfileFile() = default;

    // The file's full path; empty when the Windows directory and the name do not fit, so that
    // loads give the defaults and saves fail quietly instead of reaching a cut-off path.
    char m_szPath[512];
};
