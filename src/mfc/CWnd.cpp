// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CWnd.h"

#include "mfc/AfxFunctions.h"
#include "mfc/CDataExchange.h"
#include "mfc/CMenu.h"
#include "mfc/CWinApp.h"
#include "mfc/FrameworkState.h"

using veltrano::mfc::framework;

// Ties C++ objects to window handles and routes window messages to their handlers. Permanent
// objects, entered by Attach, and temporary ones, made by FromHandle, live in two maps of the
// shared framework state. SubclassWindow puts AfxWndProc in front of the window's previous
// procedure; from there a message passes through WindowProc and OnWndMsg to the message map, and
// what no handler takes goes on to the previous procedure. WM_NCDESTROY ends the tie.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    // As the framework does when its main window goes: the application no longer points at it.
    if (CWinApp *app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // Temporary objects are not in this map, so deleting one leaves its window alone.
    // Unsubclassing comes before DestroyWindow so that the messages it sends do not reach an
    // object already half destroyed.
    if (m_hWnd && framework().permanentWindows.count(m_hWnd)) {
        HWND hWnd = UnsubclassWindow();
        ::DestroyWindow(hWnd);
    }
}

CWnd *CWnd::FromHandlePermanent(HWND hWnd) {
    auto &windows = framework().permanentWindows;
    auto found = windows.find(hWnd);
    return found == windows.end() ? nullptr : found->second;
}

CWnd *CWnd::FromHandle(HWND hWnd) {
    if (!::IsWindow(hWnd)) {
        return nullptr;
    }
    if (CWnd *permanent = FromHandlePermanent(hWnd)) {
        return permanent;
    }
    auto &temporaries = framework().temporaryWindows;
    // Objects of windows that are gone are dropped here; they never own their windows.
    std::erase_if(temporaries, [](auto &entry) {
        if (::IsWindow(entry.first)) {
            return false;
        }
        // Erasing the entry deletes the object; with a null handle its destructor skips the branch
        // that destroys a window.
        entry.second->m_hWnd = nullptr;
        return true;
    });
    auto &temporary = temporaries[hWnd];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        temporary->m_hWnd = hWnd;
    }
    return temporary.get();
}

BOOL CWnd::Attach(HWND hWnd) {
    auto &state = framework();
    // Keeps the pairing one to one: an object holds at most one window, and a window has at most
    // one permanent object.
    if (m_hWnd || !::IsWindow(hWnd) || state.permanentWindows.count(hWnd)) {
        return FALSE;
    }
    if (auto temporary = state.temporaryWindows.find(hWnd);
        temporary != state.temporaryWindows.end()) {
        // The permanent object takes the temporary one's place, so pointers that FromHandle
        // returned earlier for this window are no longer valid.
        temporary->second->m_hWnd = nullptr;
        state.temporaryWindows.erase(temporary);
    }
    m_hWnd = hWnd;
    state.permanentWindows[hWnd] = this;
    return TRUE;
}

// Breaks the pairing but leaves the window procedure as it is; a subclassed window needs
// UnsubclassWindow, which puts the old procedure back first.
HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) {
        framework().permanentWindows.erase(hWnd);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) {
        return FALSE;
    }
    // Attach has to come first, because AfxWndProc finds the object through the map.
    // SetWindowLongPtr returns the procedure it replaces, which DefWindowProc calls later.
    m_superProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_superProc && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    }
    m_superProc = nullptr;
    return Detach();
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd *window = FromHandlePermanent(hWnd);
    if (!window) {
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    }
    // Handlers can send further messages to the same window, which re-enter here. Saving the outer
    // message and restoring it lets Default() in the outer handler still pass on its own
    // parameters. The object must therefore outlive WindowProc.
    CurrentMessage outer = window->m_currentMessage;
    window->m_currentMessage = {message, wParam, lParam};
    LRESULT result = window->WindowProc(message, wParam, lParam);
    window->m_currentMessage = outer;
    if (message == WM_NCDESTROY) {
        // The window is gone: the object lets go of it, and may now free itself.
        window->m_superProc = nullptr;
        window->Detach();
        // An override may delete the object, so nothing touches it after this call and the result
        // is already in a local. Its handle is null by now, so the destructor does not destroy the
        // window again.
        window->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

// The return value tells WindowProc whether the message is done; FALSE sends it on to
// DefWindowProc, even when an entry was found but its handler declined.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
    if (message == WM_COMMAND) {
        return OnCommand(wParam, lParam);
    }
    if (message == WM_NOTIFY) {
        return OnNotify(wParam, lParam, pResult);
    }
    const AFX_MSGMAP_ENTRY *entry = FindMessageEntry(message, 0, 0);
    return entry ? entry->pfn(this, wParam, lParam, pResult) : FALSE;
}

bool CWnd::isLockedOut() const {
    return m_hWnd && framework().lockedOutWindow == m_hWnd;
}

// A control's notification while UpdateData runs is dropped, as the framework does, so that the
// text an exchange writes into an edit starts no handler.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word is the command or control ID and the high word the notification code:
    // 0x03000065 gives ID 101 and code 0x0300. Menu commands have a zero lParam, so the lockout
    // does not drop them.
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    if (lParam != 0 && isLockedOut()) {
        return TRUE;
    }
    if (OnCmdMsg(id, code)) {
        return TRUE;
    }
    // Commands no window handles go to the application (its help command).
    CWinApp *app = AfxGetApp();
    // A child window leaves an unhandled command to its default procedure instead of offering it
    // to the application.
    bool child = (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
    return app && !child && app->OnCmdMsg(id, code);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT *pResult) {
    auto *header = reinterpret_cast<NMHDR *>(lParam);
    if (!header) {
        return FALSE;
    }
    // A dropped notification counts as handled, with the result still at the 0 that WindowProc
    // set.
    if (isLockedOut()) {
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY *entry =
        FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    return entry ? entry->pfn(this, 0, lParam, pResult) : FALSE;
}

// Without a saved procedure, as after a plain Attach, the system's default handling applies.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_superProc ? ::CallWindowProc(m_superProc, m_hWnd, message, wParam, lParam)
                       : ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Relies on the message AfxWndProc recorded, so it belongs inside a handler; handlers can call it
// without repacking their arguments.
LRESULT CWnd::Default() {
    return DefWindowProc(m_currentMessage.message, m_currentMessage.wParam,
                         m_currentMessage.lParam);
}

void CWnd::PostNcDestroy() {}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnClose() {
    Default();
}

void CWnd::DragAcceptFiles(BOOL bAccept) {
    ::DragAcceptFiles(m_hWnd, bAccept);
}

void CWnd::DoDataExchange(CDataExchange *) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    // Saved and put back so that an UpdateData nested in this exchange, on this or another window,
    // returns the lock to the outer one.
    HWND outer = framework().lockedOutWindow;
    framework().lockedOutWindow = m_hWnd;
    DoDataExchange(&exchange);
    framework().lockedOutWindow = outer;
    return exchange.HasFailed() ? FALSE : TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
// The result may be a temporary object owned by the framework, so callers must not delete it; a
// missing control gives null.
CWnd *CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
CWnd *CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString &rString) const {
    // The length excludes the terminating NUL, so a text of 5 characters needs a buffer of 6.
    // ReleaseBuffer then measures what was really copied.
    int length = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBuffer(length + 1), length + 1);
    rString.ReleaseBuffer();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

CMenu *CWnd::GetSystemMenu(BOOL bRevert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
