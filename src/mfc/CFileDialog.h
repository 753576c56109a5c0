// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's Open and Save dialog.
#pragma once

#include <string>
#include <vector>

#include "mfc/CString.h"
#include "win32/Windows.h"

class CWnd;

class CFileDialog {
public:
    // lpszFilter: the framework's notation, display text and pattern separated by "|", ending
    // with "||". The first filter is selected when the dialog opens.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                         LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCTSTR lpszFilter = nullptr, CWnd *pParentWnd = nullptr);
    CFileDialog(const CFileDialog &) = delete;
    CFileDialog &operator=(const CFileDialog &) = delete;
    virtual ~CFileDialog() = default;

    OPENFILENAME m_ofn{};

    // IDOK when a file was chosen, else IDCANCEL.
    virtual INT_PTR DoModal();
    CString GetPathName() const;

private:
    BOOL m_openFileDialog;
    std::string m_filter;           // NUL-separated pairs, as the structure carries them
    std::vector<char> m_fileBuffer; // the chosen path
};
