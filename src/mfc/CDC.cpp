// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CDC.h"

#include "mfc/CWnd.h"

// Forwards icon drawing to the window system on the wrapped device context, and ties BeginPaint
// and EndPaint to the lifetime of a CPaintDC.
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    return ::DrawIcon(m_hDC, x, y, hIcon);
}

BOOL CDC::DrawIcon(POINT point, HICON hIcon) {
    return ::DrawIcon(m_hDC, point.x, point.y, hIcon);
}

// The handle is copied, so the destructor ends painting on the same window even if the wrapper's
// handle has changed.
CPaintDC::CPaintDC(CWnd *pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) {
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
}
