// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CDialog.h"

#include <string>

#include "mfc/AfxFunctions.h"
#include "mfc/CWinApp.h"
#include "win32/WinHost.h"

// Runs a modal dialog from a template and ties its window to the object. DoModal passes the object
// along as the creation parameter; dialogProc receives it with WM_INITDIALOG, subclasses the
// window and starts the initialisation. OK and Cancel arrive as commands through this map, and
// both end in EndDialog, whose value DoModal returns.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd *pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd *pParentWnd) : m_pParentWnd(pParentWnd) {
    // A template name is either a number packed into the pointer, which must not be read as text,
    // or a real string, which is copied so that the caller's buffer need not outlive the
    // constructor.
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
    } else {
        m_templateNameStorage = lpszTemplateName;
        m_lpszTemplateName = m_templateNameStorage;
    }
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd || !m_lpszTemplateName) {
        return -1;
    }
    CWnd *owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // The dialog may itself be the application's main window; it then runs without an owner
    // instead of owning itself.
    HWND ownerHandle = owner && owner != this ? owner->GetSafeHwnd() : nullptr;
    return ::DialogBoxParam(AfxGetResourceHandle(), m_lpszTemplateName, ownerHandle, dialogProc,
                            reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int nResult) {
    if (m_hWnd) {
        ::EndDialog(m_hWnd, nResult);
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed exchange keeps the dialog open, and Fail has already moved the focus to the control
    // at fault.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::ExecuteDlgInit(LPCTSTR lpszResourceName) {
    const auto *init =
        veltrano::win32::findDialogInit(veltrano::win32::resourceNumber(lpszResourceName));
    if (!init) {
        return TRUE;
    }
    BOOL allSent = TRUE;
    for (const auto &entry : init->entries) {
        HWND control = ::GetDlgItem(m_hWnd, entry.controlId);
        if (!control) {
            // A missing control does not stop the remaining entries; it only turns the result to
            // FALSE.
            allSent = FALSE;
            continue;
        }
        ::SendMessage(control, entry.message, 0, reinterpret_cast<LPARAM>(entry.text));
    }
    return allSent;
}

// The dialog's window starts routing through the object when it is told to initialise.
INT_PTR CALLBACK CDialog::dialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    // The object's address comes only with WM_INITDIALOG, so other messages are left unhandled
    // here.
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    auto *dialog = reinterpret_cast<CDialog *>(lParam);
    if (!dialog || !dialog->SubclassWindow(hWnd)) {
        return FALSE;
    }
    return dialog->handleInitDialog();
}

BOOL CDialog::handleInitDialog() {
    // The lists must be filled before OnInitDialog, whose exchange selects items by index and
    // would find nothing to select in an empty list.
    ExecuteDlgInit(m_lpszTemplateName);
    BOOL focusFirst = OnInitDialog();
    // Without a display nobody can press a button or choose a file: the main dialog of an empty
    // command line ends as if it were closed.
    CWinApp *app = AfxGetApp();
    if (app && app->m_pMainWnd == this && (!app->m_lpCmdLine || !*app->m_lpCmdLine)) {
        std::string usage =
            std::string("usage: ") + (app->m_pszExeName ? app->m_pszExeName : "") + " MOVIE";
        if (veltrano::win32::showTerminalLine(usage.c_str())) {
            // Posted rather than sent, so the close is handled after initialisation has returned.
            PostMessage(WM_CLOSE);
        }
    }
    return focusFirst;
}
