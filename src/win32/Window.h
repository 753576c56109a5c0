// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A window of the window layer: a Qt widget with an id, styles, a parent, a text and a window
// procedure. Each window class derives from Window and handles its messages in classProcedure,
// passing the rest to defaultProcedure (what DefWindowProc does). A window lives until it is
// destroyed; the layer owns it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "win32/Windows.h"

class QEvent;

namespace veltrano::win32 {

class Menu;
class WidgetEventFilter;

struct WindowCreation {
    std::string className;
    std::string text;
    int textOrdinal = 0; // a resource named by number in place of the text (an icon)
    DWORD style = 0;
    DWORD exStyle = 0;
    QRect rect; // pixels; a child's relative to its parent's client area
    class Window *parent = nullptr;
    int id = 0;
};

class Window {
public:
    explicit Window(const WindowCreation &creation);
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;
    virtual ~Window();

    static Window *fromHandle(HWND hWnd);
    static Window *fromWidget(const QWidget *widget); // the window of a widget or its ancestor
    static std::vector<Window *> all();

    HWND handle() const { return m_handle; }
    const std::string &className() const { return m_className; }
    int id() const { return m_id; }
    DWORD style() const { return m_style; }
    DWORD exStyle() const { return m_exStyle; }
    Window *parent() const { return m_parent; }
    Window *topLevel();
    bool isTopLevel() const { return (m_style & WS_CHILD) == 0; }
    const std::vector<Window *> &children() const { return m_children; }
    Window *findChild(int id) const;
    QWidget *widget() const { return m_widget; }
    const std::string &text() const { return m_text; }

    // Sends through the installed procedure. The window is freed only once no message to it is
    // being handled, so a handler may destroy its own window.
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC procedure() const { return m_procedure; }
    WNDPROC setProcedure(WNDPROC newProcedure);
    LONG_PTR userData() const { return m_userData; }
    void setUserData(LONG_PTR data) { m_userData = data; }
    void setStyle(DWORD style);
    void setExStyle(DWORD exStyle);

    // What the class does with a message; the procedure every window starts with calls it.
    virtual LRESULT classProcedure(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultProcedure(UINT message, WPARAM wParam, LPARAM lParam);

    void destroy();
    bool isDestroyed() const { return m_destroyed; }
    bool setEnabled(bool enabled); // true when the window was disabled before
    bool isEnabled() const { return (m_style & WS_DISABLED) == 0; }
    void setVisible(bool visible);
    bool isVisible() const; // this window and every ancestor have WS_VISIBLE
    bool isIconic() const;
    QRect clientRect() const;
    bool isPainting() const { return m_painting; }

    Menu *systemMenu(bool revert);
    HICON icon(WPARAM which) const;

protected:
    // Takes the widget of the window (parented to the parent's widget), places and shows it as
    // the styles say and routes its events to widgetEvent.
    void setWidget(QWidget *widget);
    // An event of the window's widget; true when it was consumed.
    virtual bool widgetEvent(QEvent *event);
    // Shows text() in the widget; WM_SETTEXT calls it after the text has changed.
    virtual void applyText();
    // A connection to the widget's signals, cut when the window is destroyed.
    template <typename Signal, typename Slot> void connectWidget(Signal signal, Slot slot) {
        m_connections.push_back(QObject::connect(
            static_cast<typename QtPrivate::FunctionPointer<Signal>::Object *>(m_widget.data()),
            signal, slot));
    }
    // Keeps a text the user typed, without showing it again.
    void storeText(std::string text) { m_text = std::move(text); }
    // WM_COMMAND with the code to the parent.
    void notifyParent(WORD code);
    // Sends WM_PAINT while the widget paints, so BeginPaint's device context draws on it.
    void sendPaint();

private:
    friend class WidgetEventFilter;
    LRESULT onSetText(LPCSTR text);
    LRESULT onGetText(LPSTR buffer, int size) const;
    LRESULT onSysCommand(WPARAM command, LPARAM lParam);
    LRESULT onSetIcon(WPARAM which, HICON icon);
    LRESULT onContextMenu(LPARAM position);
    void onIconEraseBackground(HDC hdc);
    void releaseWidget();
    void applyAcceptFiles();

    HWND m_handle = nullptr;
    std::string m_className;
    int m_id;
    DWORD m_style;
    DWORD m_exStyle;
    Window *m_parent;
    std::vector<Window *> m_children;
    std::string m_text;
    WNDPROC m_procedure;
    QRect m_createdRect;
    LONG_PTR m_userData = 0;
    QPointer<QWidget> m_widget;
    WidgetEventFilter *m_filter = nullptr;
    std::vector<QMetaObject::Connection> m_connections;
    std::unique_ptr<Menu> m_systemMenu;
    HICON m_icons[2] = {nullptr, nullptr};
    int m_dispatchDepth = 0;
    bool m_destroyed = false;
    bool m_freeWhenIdle = false;
    bool m_painting = false;
};

// The procedure every window starts with: the class's own handling.
LRESULT CALLBACK classWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A static's text without its mnemonic marks: "&x" shows x, "&&" an ampersand.
QString textWithoutMnemonic(const std::string &text);

} // namespace veltrano::win32
