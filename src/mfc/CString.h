// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's string: bytes in the system code page (UTF-8 on Linux), with value semantics.
#pragma once

#include <string>

#include "win32/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(LPCTSTR text); // a null pointer gives the empty string
    CString(const std::string &text) : m_text(text) {}
    CString(char ch, int repeat = 1);

    operator LPCTSTR() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }

    CString &operator=(LPCTSTR text);

    friend CString operator+(const CString &left, const CString &right);
    friend bool operator==(const CString &left, const CString &right) = default;
    friend bool operator==(const CString &left, LPCTSTR right);

    // Loads string resource id; FALSE (and the string unchanged) when there is none.
    BOOL LoadString(UINT id);

    // Direct access to a buffer of at least minLength characters; ReleaseBuffer(-1) takes the
    // length from the terminating NUL.
    LPTSTR GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_text;
};
