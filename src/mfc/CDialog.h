// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's modal dialog, built from a dialog template of the resources.
#pragma once

#include "mfc/CWnd.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd *pParentWnd = nullptr);

    // Runs the dialog modally; its owner is the parent given, else the application's main window,
    // disabled meanwhile. The value given to EndDialog, or -1 when the dialog cannot be created.
    virtual INT_PTR DoModal();
    // Ends the modal run with nResult; a second call, or one without a window, is ignored.
    void EndDialog(int nResult);

    // The list initialisation data of the template is already in the controls; this performs the
    // first update to the controls. TRUE gives the focus to the first tab stop.
    virtual BOOL OnInitDialog();
    // Updates the fields from the controls and, when that succeeds, ends with IDOK.
    virtual void OnOK();
    // Ends with IDCANCEL without any exchange.
    virtual void OnCancel();

protected:
    // Sends the template's list initialisation data (CB_ADDSTRING entries) to its controls.
    BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);

    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd *m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK dialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL handleInitDialog();

    CString m_templateNameStorage;
};
