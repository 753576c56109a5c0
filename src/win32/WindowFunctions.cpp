// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window system's functions on windows: each finds the window of the handle and asks it, and
// answers as for a missing window when the handle is null or stale.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "win32/DialogWindow.h"
#include "win32/Icon.h"
#include "win32/Menu.h"
#include "win32/MessageLoop.h"
#include "win32/Resources.h"
#include "win32/TextBuffer.h"
#include "win32/WindowClasses.h"
#include "win32/WindowSystem.h"

using veltrano::win32::DialogWindow;
using veltrano::win32::Window;

namespace {

// Only the address matters: it is not null and is the same at each call.
HINSTANCE moduleHandle() {
    static int module;
    return reinterpret_cast<HINSTANCE>(&module);
}

} // namespace

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *window = Window::fromHandle(hWnd);
    return window ? window->send(msg, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!Window::fromHandle(hWnd)) {
        return FALSE;
    }
    veltrano::win32::postMessage(hWnd, msg, wParam, lParam);
    return TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hWnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg) {
    if (!msg) {
        return FALSE;
    }
    return veltrano::win32::peekPostedMessage(*msg, hWnd, msgFilterMin, msgFilterMax,
                                              (removeMsg & PM_REMOVE) != 0);
}

void PostQuitMessage(int exitCode) {
    veltrano::win32::postQuit(exitCode);
}

// Goes straight to defaultProcedure, past the installed procedure and classProcedure, so a
// procedure can call it for messages it does not handle without being entered again.
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *window = Window::fromHandle(hWnd);
    return window ? window->defaultProcedure(msg, wParam, lParam) : 0;
}

// Calls the given procedure instead of the installed one, which is how a replacement procedure
// passes a message on to the one SetWindowLongPtr returned.
LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc && Window::fromHandle(hWnd) ? proc(hWnd, msg, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int index) {
    Window *window = Window::fromHandle(hWnd);
    if (!window) {
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure());
    case GWLP_USERDATA:
        return window->userData();
    case GWLP_ID:
        return window->id();
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style());
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle());
    case DWLP_MSGRESULT: {
        auto *dialog = dynamic_cast<DialogWindow *>(window);
        return dialog ? dialog->messageResult() : 0;
    }
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value) {
    Window *window = Window::fromHandle(hWnd);
    if (!window) {
        return 0;
    }
    // Read before the switch, as the setters overwrite the value that has to be returned.
    LONG_PTR previous = GetWindowLongPtr(hWnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        // A null value puts the class's own procedure back.
        window->setProcedure(reinterpret_cast<WNDPROC>(value));
        break;
    case GWLP_USERDATA:
        window->setUserData(value);
        break;
    case GWL_STYLE:
        window->setStyle(static_cast<DWORD>(value));
        break;
    case GWL_EXSTYLE:
        window->setExStyle(static_cast<DWORD>(value));
        break;
    case DWLP_MSGRESULT:
        if (auto *dialog = dynamic_cast<DialogWindow *>(window))
            dialog->setMessageResult(value);
        break;
    default:
        return 0;
    }
    return previous;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU hMenu, HINSTANCE, LPVOID) {
    Window *parentWindow = Window::fromHandle(parent);
    if (!className || ((style & WS_CHILD) && !parentWindow)) {
        return nullptr;
    }
    // For a child the hMenu argument carries the control id, so 1001 cast to HMENU gives id 1001;
    // a top-level window gets id 0 and no parent.
    bool child = (style & WS_CHILD) != 0;
    veltrano::win32::WindowCreation creation{
        className,
        windowName ? windowName : "",
        0,
        style,
        exStyle,
        QRect(x, y, width, height),
        child ? parentWindow : nullptr,
        child ? static_cast<int>(reinterpret_cast<std::intptr_t>(hMenu)) : 0};
    Window *window = veltrano::win32::createWindow(creation);
    if (!window) {
        return nullptr;
    }
    // Kept because a WM_CREATE handler may destroy the window: after the send the pointer may
    // dangle, while the handle can still be checked.
    HWND handle = window->handle();
    window->send(WM_CREATE, 0, 0);
    // setWidget shows a child itself when the style asks for it but leaves a top-level window
    // hidden, so that one is shown here, after WM_CREATE.
    if (!child && (style & WS_VISIBLE) && IsWindow(handle)) {
        ShowWindow(handle, SW_SHOW);
    }
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
    Window *window = Window::fromHandle(hWnd);
    if (!window) {
        return FALSE;
    }
    // The window may already be freed when this returns, so the pointer is not used again.
    window->destroy();
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    return Window::fromHandle(hWnd) != nullptr;
}

BOOL ShowWindow(HWND hWnd, int cmdShow) {
    Window *window = Window::fromHandle(hWnd);
    if (!window) {
        return FALSE;
    }
    // The window's own bit, not isVisible(): a child shown inside a hidden parent counts as
    // visible here.
    BOOL wasVisible = (window->style() & WS_VISIBLE) != 0;
    if (auto *dialog = dynamic_cast<DialogWindow *>(window)) {
        dialog->noteMovedOrShown();
    }
    QWidget *widget = window->widget();
    switch (cmdShow) {
    case SW_HIDE:
        window->setVisible(false);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        window->setVisible(true);
        if (widget)
            widget->showMinimized();
        break;
    case SW_RESTORE:
        window->setVisible(true);
        if (widget)
            widget->showNormal();
        break;
    // Other commands, SW_SHOW among them, show the window without asking for a minimized or normal
    // state.
    default:
        window->setVisible(true);
        break;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) {
    Window *window = Window::fromHandle(hWnd);
    return window && window->isVisible();
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
    Window *window = Window::fromHandle(hWnd);
    // setEnabled reports the state before the call: TRUE means the window was disabled, and FALSE
    // also covers a missing window.
    return window && window->setEnabled(enable != FALSE);
}

BOOL IsWindowEnabled(HWND hWnd) {
    Window *window = Window::fromHandle(hWnd);
    return window && window->isEnabled();
}

BOOL IsIconic(HWND hWnd) {
    Window *window = Window::fromHandle(hWnd);
    return window && window->isIconic();
}

HWND GetParent(HWND hWnd) {
    Window *window = Window::fromHandle(hWnd);
    if (!window) {
        return nullptr;
    }
    if (window->parent()) {
        return window->parent()->handle();
    }
    // A window without a parent can still have an owner if it is a dialog; for other top-level
    // windows the answer is null.
    auto *dialog = dynamic_cast<DialogWindow *>(window);
    return dialog && dialog->owner() ? dialog->owner()->handle() : nullptr;
}

HWND GetDlgItem(HWND hDlg, int id) {
    Window *window = Window::fromHandle(hDlg);
    Window *child = window ? window->findChild(id) : nullptr;
    return child ? child->handle() : nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    Window *window = Window::fromHandle(hWnd);
    return window && !window->isTopLevel() ? window->id() : 0;
}

HWND SetFocus(HWND hWnd) {
    // Asked first, because setFocus below changes the answer.
    HWND previous = GetFocus();
    Window *window = Window::fromHandle(hWnd);
    if (window && window->widget()) {
        // As on Windows, the focus brings its top-level window to the front.
        QWidget *top = window->widget()->window();
        // Focus set in an inactive window takes effect only once that window becomes active, so
        // activation is requested as well. A hidden window is not activated.
        if (top->isVisible() && !top->isActiveWindow()) {
            top->activateWindow();
        }
        window->widget()->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

HWND GetFocus() {
    // The focus may be on a Qt widget inside a control; fromWidget climbs from there to the
    // control's window. Null when no widget of the application has the focus.
    Window *window = Window::fromWidget(QApplication::focusWidget());
    return window ? window->handle() : nullptr;
}

BOOL SetWindowText(HWND hWnd, LPCSTR text) {
    // Sent as a message, so an installed procedure sees the change and may handle it itself.
    return static_cast<BOOL>(SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowText(HWND hWnd, LPSTR buffer, int maxCount) {
    // Emptied first, so the caller reads an empty string even when the window is missing and
    // nothing is copied.
    if (buffer && maxCount > 0) {
        buffer[0] = '\0';
    }
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hWnd) {
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
    Window *window = Window::fromHandle(hWnd);
    if (!window || !rect) {
        return FALSE;
    }
    // The rectangle starts at 0,0, and its right and bottom lie one past the last pixel: a client
    // area of 200 by 100 gives right 200 and bottom 100, where QRect::right() would give 199.
    QRect client = window->clientRect();
    *rect = RECT{0, 0, client.width(), client.height()};
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint) {
    Window *window = Window::fromHandle(hWnd);
    if (!window || !window->widget()) {
        return FALSE;
    }
    if (auto *dialog = dynamic_cast<DialogWindow *>(window)) {
        dialog->noteMovedOrShown();
    }
    // Qt takes the position relative to the parent widget for a child and on the screen for a
    // top-level window.
    window->widget()->setGeometry(x, y, width, height);
    if (repaint) {
        window->widget()->update();
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
    Window *window = Window::fromHandle(hWnd);
    if (!window || !window->widget()) {
        return FALSE;
    }
    // repaint() paints before it returns, unlike update() in MoveWindow, which only queues the
    // painting. A hidden window is skipped and still reports TRUE.
    if (window->isVisible()) {
        window->widget()->repaint();
    }
    return TRUE;
}

HMENU GetSystemMenu(HWND hWnd, BOOL revert) {
    Window *window = Window::fromHandle(hWnd);
    // Null for a child or a window without WS_SYSMENU, and also after a revert, which only drops
    // the current menu.
    veltrano::win32::Menu *menu = window ? window->systemMenu(revert != FALSE) : nullptr;
    return menu ? menu->handle() : nullptr;
}

HINSTANCE GetModuleHandle(LPCSTR) {
    return moduleHandle();
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int bufferMax) {
    const char *text = veltrano::win32::findString(id);
    // Emptied before the lookup result is used, so an unknown id leaves an empty string and
    // returns 0.
    if (buffer && bufferMax > 0) {
        buffer[0] = '\0';
    }
    return text ? veltrano::win32::copyText(text, buffer, bufferMax) : 0;
}

int GetSystemMetrics(int index) {
    // Null when Qt knows no screen; the screen sizes are then 0, while the icon sizes do not
    // depend on it.
    QScreen *screen = QGuiApplication::primaryScreen();
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return veltrano::win32::kLargeIconSize;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return veltrano::win32::kSmallIconSize;
    case SM_CXSCREEN:
        return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN:
        return screen ? screen->geometry().height() : 0;
    case SM_CMONITORS:
        // Windows drawn offscreen (the terminal view, or the platform chosen) are on no monitor
        // a person looks at.
        return veltrano::win32::hasDisplay() && QGuiApplication::platformName() != "offscreen"
                   ? static_cast<int>(QGuiApplication::screens().size())
                   : 0;
    default:
        return 0;
    }
}

void MessageBeep(UINT) {
    // The beep goes through the application object; without one the call does nothing.
    if (QApplication::instance()) {
        QApplication::beep();
    }
}
