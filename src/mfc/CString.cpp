// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/WinHost.h"

CString::CString(LPCTSTR text) : m_text(text ? text : "") {}

CString::CString(char ch, int repeat)
    : m_text(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch) {}

CString &CString::operator=(LPCTSTR text) {
    m_text = text ? text : "";
    return *this;
}

CString &CString::operator+=(const CString &other) {
    m_text += other.m_text;
    return *this;
}

CString &CString::operator+=(LPCTSTR text) {
    m_text += text ? text : "";
    return *this;
}

CString &CString::operator+=(char ch) {
    m_text += ch;
    return *this;
}

CString operator+(const CString &left, const CString &right) {
    return CString(left.m_text + right.m_text);
}

CString operator+(const CString &left, LPCTSTR right) {
    return CString(left.m_text + (right ? right : ""));
}

CString operator+(LPCTSTR left, const CString &right) {
    return CString((left ? left : "") + right.m_text);
}

CString operator+(const CString &left, char right) {
    return CString(left.m_text + right);
}

bool operator==(const CString &left, LPCTSTR right) {
    return left.m_text == (right ? right : "");
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, count > 0 ? static_cast<std::size_t>(count) : 0));
}

CString CString::Right(int count) const {
    std::size_t n = count > 0 ? std::min(static_cast<std::size_t>(count), m_text.size()) : 0;
    return CString(m_text.substr(m_text.size() - n));
}

CString CString::Mid(int first, int count) const {
    std::size_t start = first > 0 ? std::min(static_cast<std::size_t>(first), m_text.size()) : 0;
    std::size_t n = count < 0 ? std::string::npos : static_cast<std::size_t>(count);
    return CString(m_text.substr(start, n));
}

int CString::Find(char ch, int start) const {
    std::size_t found = m_text.find(ch, start > 0 ? static_cast<std::size_t>(start) : 0);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(LPCTSTR sub, int start) const {
    std::size_t found =
        m_text.find(sub ? sub : "", start > 0 ? static_cast<std::size_t>(start) : 0);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

void CString::Format(LPCTSTR format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length >= 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        m_text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
}

// As the window system's LoadString, an empty string counts as none, but it empties the string.
BOOL CString::LoadString(UINT id) {
    const char *text = veltrano::win32::findString(id);
    if (!text) {
        return FALSE;
    }
    m_text = text;
    return m_text.empty() ? FALSE : TRUE;
}

LPTSTR CString::GetBuffer(int minLength) {
    if (minLength > 0 && m_text.size() < static_cast<std::size_t>(minLength)) {
        m_text.resize(static_cast<std::size_t>(minLength), '\0');
    }
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    std::size_t length = newLength < 0
                             ? std::strlen(m_text.c_str())
                             : std::min(static_cast<std::size_t>(newLength), m_text.size());
    m_text.resize(length);
}
