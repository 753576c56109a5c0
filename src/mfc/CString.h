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
    void Empty() { m_text.clear(); }
    char GetAt(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch) { m_text.at(static_cast<std::size_t>(index)) = ch; }

    CString &operator=(LPCTSTR text);
    CString &operator+=(const CString &other);
    CString &operator+=(LPCTSTR text);
    CString &operator+=(char ch);

    friend CString operator+(const CString &left, const CString &right);
    friend CString operator+(const CString &left, LPCTSTR right);
    friend CString operator+(LPCTSTR left, const CString &right);
    friend CString operator+(const CString &left, char right);
    friend bool operator==(const CString &left, const CString &right) = default;
    friend bool operator==(const CString &left, LPCTSTR right);

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first, int count = -1) const;
    int Find(char ch, int start = 0) const; // -1 when absent
    int Find(LPCTSTR sub, int start = 0) const;
    void Format(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));

    // Loads string resource id; FALSE (and the string unchanged) when there is none.
    BOOL LoadString(UINT id);

    // Direct access to a buffer of at least minLength characters; ReleaseBuffer(-1) takes the
    // length from the terminating NUL.
    LPTSTR GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_text;
};
