// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Data exchange between a dialog's fields and its controls (DoDataExchange), and the exchange
// routines. A failed exchange throws nothing: it marks the exchange failed, every later routine
// of the same exchange then does nothing, and UpdateData answers FALSE.
#pragma once

#include "mfc/CWnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd *pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate; // TRUE: controls to fields
    CWnd *m_pDlgWnd;

    // The control to exchange with; null (with a line on stderr) when the dialog has none.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Stops the exchange: the focus goes back to the last prepared control (an edit's text is
    // selected) and later routines do nothing.
    void Fail();
    BOOL HasFailed() const { return m_failed; }

private:
    HWND m_hWndLastControl = nullptr;
    bool m_lastControlIsEdit = false;
    bool m_failed = false;
};

// Attaches the wrapper to the control on the first exchange.
void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl);
// Decimal text of an edit: leading blanks and a sign, then digits; the rest is ignored. Text that
// holds no integer (or one outside int) prompts "整数を入力してください。" and fails.
void DDX_Text(CDataExchange *pDX, int nIDC, int &value);
// The selected item's index of a list, -1 when none; an index outside the list selects none.
void DDX_CBIndex(CDataExchange *pDX, int nIDC, int &index);
// A trackbar's position; the trackbar clamps a value outside its range.
void DDX_Slider(CDataExchange *pDX, int nIDC, int &value);
// A check box's state; a value outside 0..2 is first set to 0.
void DDX_Check(CDataExchange *pDX, int nIDC, int &value);
