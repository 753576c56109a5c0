// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CDataExchange.h"

#include <cstdio>
#include <string>

#include "mfc/AfxFunctions.h"
#include "mfc/DialogInteger.h"

// Moves values between a dialog's controls and its fields, in the direction given by
// m_bSaveAndValidate. Each routine gives up if the exchange has already failed, then gets its
// control through PrepareCtrl, which remembers it so that Fail can return the focus there. A
// missing control is reported and skipped without marking the exchange failed, so later routines
// still run.
CDataExchange::CDataExchange(CWnd *pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC) : nullptr;
    if (!control) {
        std::fprintf(stderr, "%s: the dialog has no control %d to exchange with\n", AfxGetAppName(),
                     nIDC);
        return nullptr;
    }
    m_hWndLastControl = control;
    m_lastControlIsEdit = false;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears the flag.
    m_lastControlIsEdit = control != nullptr;
    return control;
}

void CDataExchange::Fail() {
    m_failed = true;
    if (m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        // The range 0 to -1 selects the whole text, so typing replaces the rejected entry.
        if (m_lastControlIsEdit) {
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
        }
    }
}

void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl) {
    // Runs in either direction, but a wrapper that already has a window is left alone, so repeated
    // exchanges do not subclass it again.
    if (pDX->HasFailed() || rControl.GetSafeHwnd()) {
        return;
    }
    if (HWND control = pDX->PrepareCtrl(nIDC)) {
        rControl.SubclassWindow(control);
    }
}

void DDX_Text(CDataExchange *pDX, int nIDC, int &value) {
    if (pDX->HasFailed()) {
        return;
    }
    HWND edit = pDX->PrepareEditCtrl(nIDC);
    if (!edit) {
        return;
    }
    // One place more than the limit, for the closing null; longer text is cut when read.
    char text[veltrano::mfc::kIntegerTextLimit + 1];
    if (pDX->m_bSaveAndValidate) {
        ::GetWindowText(edit, text, sizeof text);
        if (auto parsed = veltrano::mfc::parseDialogInteger(text)) {
            value = *parsed;
            return;
        }
        // The prompt comes before Fail, so the focus set there is not lost to the message box. The
        // field keeps its old value.
        AfxMessageBox(AFX_IDP_PARSE_INT);
        pDX->Fail();
        return;
    }
    // The edit is written only when its text differs, so an unchanged value sends no EN_CHANGE.
    std::string formatted = std::to_string(value);
    ::GetWindowText(edit, text, sizeof text);
    // The copy in text may be cut short, so the full length is compared too; a matching copy alone
    // would not prove that the edit holds just the number.
    if (formatted != text || ::GetWindowTextLength(edit) != static_cast<int>(formatted.size())) {
        ::SetWindowText(edit, formatted.c_str());
    }
}

void DDX_CBIndex(CDataExchange *pDX, int nIDC, int &index) {
    if (pDX->HasFailed()) {
        return;
    }
    if (HWND list = pDX->PrepareCtrl(nIDC)) {
        if (pDX->m_bSaveAndValidate) {
            index = static_cast<int>(::SendMessage(list, CB_GETCURSEL, 0, 0));
        } else {
            ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
    }
}

void DDX_Slider(CDataExchange *pDX, int nIDC, int &value) {
    if (pDX->HasFailed()) {
        return;
    }
    if (HWND slider = pDX->PrepareCtrl(nIDC)) {
        if (pDX->m_bSaveAndValidate) {
            value = static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0));
        } else {
            ::SendMessage(slider, TBM_SETPOS, TRUE, value);
        }
    }
}

void DDX_Check(CDataExchange *pDX, int nIDC, int &value) {
    if (pDX->HasFailed()) {
        return;
    }
    if (HWND box = pDX->PrepareCtrl(nIDC)) {
        if (pDX->m_bSaveAndValidate) {
            value = static_cast<int>(::SendMessage(box, BM_GETCHECK, 0, 0));
            return;
        }
        // The correction is made in the field itself: a field holding 5 becomes 0 and stays 0
        // after the exchange.
        if (value < 0 || value > 2) {
            value = 0;
        }
        ::SendMessage(box, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}
