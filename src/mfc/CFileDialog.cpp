// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CFileDialog.h"

#include <cstring>

#include "mfc/AfxFunctions.h"
#include "mfc/CWnd.h"
#include "mfc/FilterString.h"

namespace {

// Fills the OPENFILENAME structure on construction and runs the Open or Save dialog on it later.
// The structure points into the filter and path buffers, so both are members that live as long as
// the object. The dialog writes the chosen path into the path buffer, where GetPathName reads it.
constexpr std::size_t kPathRoom = 4096;

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd *pParentWnd)
    : m_openFileDialog(bOpenFileDialog), m_fileBuffer(kPathRoom, '\0') {
    if (lpszFilter) {
        m_filter = veltrano::mfc::filterPairs(lpszFilter);
    }
    if (lpszFileName) {
        // At most 4095 characters are copied into the zeroed buffer, so a longer name is cut but
        // still ends in a null.
        std::strncpy(m_fileBuffer.data(), lpszFileName, kPathRoom - 1);
    }
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = lpszFilter ? m_filter.c_str() : nullptr;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(kPathRoom);
    m_ofn.lpstrDefExt = lpszDefExt;
    // The framework's own flags for its explorer-style dialog.
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal() {
    // Without a parent, the main window is looked up only now, as it may not have existed at
    // construction.
    if (!m_ofn.hwndOwner) {
        CWnd *main = AfxGetMainWnd();
        m_ofn.hwndOwner = main ? main->GetSafeHwnd() : nullptr;
    }
    BOOL chosen = m_openFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    return CString(m_ofn.lpstrFile);
}
