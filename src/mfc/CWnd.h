// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's window: a C++ object attached to a window of the window layer. Messages reach
// WindowProc, which routes them through the message map and passes the rest to the window's own
// procedure (DefWindowProc).
#pragma once

#include "mfc/CCmdTarget.h"
#include "mfc/CString.h"

class CDataExchange;
class CMenu;

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override; // destroys a window that is still attached

    HWND m_hWnd = nullptr;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object attached to hWnd; for a window without one, a temporary object that lives until
    // the window is destroyed. Null for a null or stale handle.
    static CWnd *FromHandle(HWND hWnd);
    static CWnd *FromHandlePermanent(HWND hWnd);

    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Attaches and routes the window's messages through this object.
    BOOL SubclassWindow(HWND hWnd);
    HWND UnsubclassWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    CWnd *GetDlgItem(int nID) const;
    CWnd *SetFocus();
    void GetClientRect(LPRECT lpRect) const;
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString &rString) const;

    // Files dropped on the window reach OnDropFiles (WS_EX_ACCEPTFILES).
    void DragAcceptFiles(BOOL bAccept = TRUE);

    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    // The window's own system menu; FALSE gives the modifiable copy, TRUE restores it (null).
    CMenu *GetSystemMenu(BOOL bRevert) const;

    // TRUE: controls to fields; FALSE: fields to controls. Control notifications to this window
    // are dropped while it runs. FALSE when an exchange failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The window procedure installed by SubclassWindow.
    static LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual void DoDataExchange(CDataExchange *pDX);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult);
    // Called after the window is gone (WM_NCDESTROY); the object is detached by then.
    virtual void PostNcDestroy();
    // Passes the message being handled on to DefWindowProc, with its own parameters.
    LRESULT Default();

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()

private:
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    bool isLockedOut() const;

    WNDPROC m_superProc = nullptr;
    CurrentMessage m_currentMessage;
};
