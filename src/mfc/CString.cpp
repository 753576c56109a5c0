// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CString.h"

#include <algorithm>
#include <cstring>

#include "win32/WinHost.h"

// Holds its text in a std::string and takes a null pointer as empty text when constructing,
// assigning and comparing. GetBuffer opens the storage to outside writers, and ReleaseBuffer must
// follow to set the real length.
CString::CString(LPCTSTR text) : m_text(text ? text : "") {}

// A negative repeat gives an empty string instead of converting to a huge size.
CString::CString(char ch, int repeat)
    : m_text(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch) {}

CString &CString::operator=(LPCTSTR text) {
    m_text = text ? text : "";
    return *this;
}

CString operator+(const CString &left, const CString &right) {
    return CString(left.m_text + right.m_text);
}

bool operator==(const CString &left, LPCTSTR right) {
    return left.m_text == (right ? right : "");
}

// As the window system's LoadString, an empty string counts as none, but it empties the string.
BOOL CString::LoadString(UINT id) {
    const char *text = veltrano::win32::findString(id);
    if (!text) {
        // An unknown id leaves the old text in place.
        return FALSE;
    }
    m_text = text;
    return m_text.empty() ? FALSE : TRUE;
}

LPTSTR CString::GetBuffer(int minLength) {
    // The string only grows here, and the added nulls count as text until ReleaseBuffer trims
    // them.
    if (minLength > 0 && m_text.size() < static_cast<std::size_t>(minLength)) {
        m_text.resize(static_cast<std::size_t>(minLength), '\0');
    }
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means up to the first null; other lengths are capped at the current size.
    std::size_t length = newLength < 0
                             ? std::strlen(m_text.c_str())
                             : std::min(static_cast<std::size_t>(newLength), m_text.size());
    m_text.resize(length);
}
