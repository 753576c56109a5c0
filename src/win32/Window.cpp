// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Window.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QEvent>
#include <QPainter>

#include "win32/DeviceContext.h"
#include "win32/FileDrop.h"
#include "win32/HandleTable.h"
#include "win32/Icon.h"
#include "win32/KeyboardMove.h"
#include "win32/Menu.h"
#include "win32/MessageLoop.h"
#include "win32/SystemMenu.h"
#include "win32/TextBuffer.h"

namespace veltrano::win32 {

// Routes the widget's events to its window while the window exists.
class WidgetEventFilter : public QObject {
public:
    explicit WidgetEventFilter(Window *window) : m_window(window) {}
    // From here on eventFilter lets everything through, so events that reach the widget before its
    // deferred deletion cannot touch a window that may already be freed.
    void detach() { m_window = nullptr; }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_window || watched != m_window->m_widget) {
            return false;
        }
        // File drops are tried first; widgetEvent sees the event only when that returns false.
        return handleFileDropEvent(*m_window, event) || m_window->widgetEvent(event);
    }

private:
    Window *m_window;
};

namespace {

constexpr char kHandleProperty[] = "veltrano.hwnd";

HandleTable<HWND, Window> &windows() {
    static HandleTable<HWND, Window> table;
    return table;
}

} // namespace

// The handle is registered before a derived constructor's body runs, so it can already be looked
// up there.
Window::Window(const WindowCreation &creation)
    : m_className(creation.className), m_id(creation.id), m_style(creation.style),
      m_exStyle(creation.exStyle), m_parent(creation.parent), m_text(creation.text),
      m_procedure(classWindowProc), m_createdRect(creation.rect) {
    m_handle = windows().add(this);
    if (m_parent) {
        m_parent->m_children.push_back(this);
    }
}

Window::~Window() {
    if (!m_destroyed) {
        windows().remove(m_handle);
    }
    releaseWidget();
}

Window *Window::fromHandle(HWND hWnd) {
    return hWnd ? windows().find(hWnd) : nullptr;
}

// Climbs until a widget carries the handle property, so a Qt widget inside a control resolves to
// the control's window. The first property found decides, even when its window is gone and the
// result is null.
Window *Window::fromWidget(const QWidget *widget) {
    for (; widget; widget = widget->parentWidget()) {
        QVariant handle = widget->property(kHandleProperty);
        if (handle.isValid()) {
            return fromHandle(reinterpret_cast<HWND>(handle.value<quintptr>()));
        }
    }
    return nullptr;
}

std::vector<Window *> Window::all() {
    return windows().objects();
}

Window *Window::topLevel() {
    Window *window = this;
    while (!window->isTopLevel() && window->m_parent) {
        window = window->m_parent;
    }
    return window;
}

Window *Window::findChild(int id) const {
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [id](const Window *child) { return child->m_id == id; });
    return found == m_children.end() ? nullptr : *found;
}

LRESULT Window::send(UINT message, WPARAM wParam, LPARAM lParam) {
    // While the count is above zero, destroy() only sets m_freeWhenIdle, and the outermost send
    // deletes the window as it unwinds. With one nested send the count goes 1, 2, 1, 0, and only
    // the step to 0 frees. A caller must not assume that the window still exists afterwards.
    ++m_dispatchDepth;
    LRESULT result = m_procedure(m_handle, message, wParam, lParam);
    if (--m_dispatchDepth == 0 && m_freeWhenIdle) {
        delete this;
    }
    return result;
}

// Null puts back the class's own handling, so m_procedure is never null and send can call it
// without a check.
WNDPROC Window::setProcedure(WNDPROC newProcedure) {
    WNDPROC previous = m_procedure;
    m_procedure = newProcedure ? newProcedure : classWindowProc;
    return previous;
}

void Window::setStyle(DWORD style) {
    m_style = style;
    if (m_widget) {
        setEnabled((style & WS_DISABLED) == 0);
        setVisible((style & WS_VISIBLE) != 0);
    }
}

void Window::setExStyle(DWORD exStyle) {
    m_exStyle = exStyle;
    applyAcceptFiles();
}

LRESULT Window::classProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultProcedure(message, wParam, lParam);
}

LRESULT Window::defaultProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        return onSetText(reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
        return onGetText(reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_text.size());
    case WM_CLOSE:
        // With no send running, destroy() deletes the window at once, so nothing after it may
        // touch a member.
        destroy();
        return 0;
    case WM_SYSCOMMAND:
        return onSysCommand(wParam, lParam);
    case WM_SETICON:
        return onSetIcon(wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(icon(wParam));
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(icon(ICON_BIG));
    case WM_ICONERASEBKGND:
        onIconEraseBackground(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_CONTEXTMENU:
        return onContextMenu(lParam);
    case WM_DROPFILES:
        // Nobody took the files: the drop is freed, so the window takes the next one.
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(m_handle, &paint);
        EndPaint(m_handle, &paint);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT Window::onSetText(LPCSTR text) {
    m_text = text ? text : "";
    applyText();
    return TRUE;
}

LRESULT Window::onGetText(LPSTR buffer, int size) const {
    return copyText(m_text, buffer, size);
}

LRESULT Window::onSysCommand(WPARAM command, LPARAM lParam) {
    QWidget *top = isTopLevel() ? m_widget.data() : nullptr;
    // The system keeps the low four bits of the command for itself, so they are masked off: 0xF012
    // becomes 0xF010, SC_MOVE.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        // Sent rather than destroyed directly, so an installed procedure can handle WM_CLOSE and
        // keep the window open.
        return send(WM_CLOSE, 0, 0);
    case SC_MINIMIZE:
        if (top)
            top->showMinimized();
        return 0;
    case SC_RESTORE:
        if (top)
            top->showNormal();
        return 0;
    case SC_MAXIMIZE:
        if (top && (m_style & WS_MAXIMIZEBOX))
            top->showMaximized();
        return 0;
    case SC_MOVE:
        if (top)
            startKeyboardMove(*top);
        return 0;
    case SC_KEYMENU:
        if (top && lParam == ' ')
            showSystemMenu(*this, top->mapToGlobal(QPoint(0, 0)));
        return 0;
    default:
        return 0;
    }
}

LRESULT Window::onSetIcon(WPARAM which, HICON newIcon) {
    // The two accepted values are the indexes 0 and 1 of m_icons; the test keeps any other number,
    // such as 2, from reaching past the array.
    if (which != ICON_SMALL && which != ICON_BIG) {
        return 0;
    }
    HICON previous = m_icons[which];
    m_icons[which] = newIcon;
    if (m_widget && isTopLevel()) {
        m_widget->setWindowIcon(windowIconOf(m_icons[ICON_BIG], m_icons[ICON_SMALL]));
    }
    return reinterpret_cast<LRESULT>(previous);
}

HICON Window::icon(WPARAM which) const {
    return which == ICON_SMALL || which == ICON_BIG ? m_icons[which] : nullptr;
}

// The system menu belongs to the top-level window; a child passes the request on.
LRESULT Window::onContextMenu(LPARAM position) {
    if (!isTopLevel()) {
        return m_parent
                   ? m_parent->send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_handle), position)
                   : 0;
    }
    if (m_style & WS_SYSMENU) {
        // The casts to short keep the sign: on a screen left of the primary one, the low word
        // 0xFFF6 means -10, not 65526.
        QPoint at(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
        // From the keyboard the menu opens at the window, as Alt+Space opens it.
        showSystemMenu(*this,
                       position == -1 && m_widget ? m_widget->mapToGlobal(QPoint(0, 0)) : at);
    }
    return 0;
}

void Window::onIconEraseBackground(HDC hdc) {
    if (QPainter *painter = painterOf(hdc); painter && m_widget) {
        painter->fillRect(m_widget->rect(), m_widget->palette().window());
    }
}

// Built on the first request, from the style at that moment, and kept until revert drops it. The
// window owns the menu, so a revert also ends the pointers handed out before.
Menu *Window::systemMenu(bool revert) {
    if (!isTopLevel() || !(m_style & WS_SYSMENU)) {
        return nullptr;
    }
    if (revert) {
        m_systemMenu.reset();
        return nullptr;
    }
    if (!m_systemMenu) {
        m_systemMenu = makeSystemMenu(m_style);
    }
    return m_systemMenu.get();
}

void Window::destroy() {
    if (m_destroyed) {
        return;
    }
    // Set before WM_DESTROY goes out, so a handler that calls destroy() again returns at once.
    m_destroyed = true;
    send(WM_DESTROY, 0, 0);
    // Works on a copy because each child erases itself from m_children while it is destroyed.
    for (Window *child : std::vector<Window *>(m_children)) {
        child->destroy();
    }
    send(WM_NCDESTROY, 0, 0);
    // Not earlier: until WM_NCDESTROY has been handled, classWindowProc must still find the window
    // by its handle, or these last messages would be dropped.
    windows().remove(m_handle);
    removePostedMessages(m_handle);
    releaseDropsOf(m_handle);
    if (m_parent) {
        std::erase(m_parent->m_children, this);
    }
    releaseWidget();
    // A handler further up the stack may still be using the window; send then deletes it on its
    // way out.
    if (m_dispatchDepth == 0) {
        delete this;
    } else {
        m_freeWhenIdle = true;
    }
}

void Window::releaseWidget() {
    // Connections and filter go first, so hiding the widget below no longer calls back into the
    // window.
    for (const auto &connection : m_connections) {
        QObject::disconnect(connection);
    }
    m_connections.clear();
    if (m_filter) {
        m_filter->detach();
        m_filter->deleteLater();
        m_filter = nullptr;
    }
    if (m_widget) {
        m_widget->hide();
        // Deferred because this can run inside one of the widget's own events; the widget is
        // deleted once control is back in the event loop.
        m_widget->deleteLater();
        m_widget = nullptr;
    }
}

bool Window::setEnabled(bool enabled) {
    bool wasDisabled = !isEnabled();
    m_style = enabled ? (m_style & ~WS_DISABLED) : (m_style | WS_DISABLED);
    // A top-level window keeps its look; the modal window above it takes the input.
    if (m_widget && !isTopLevel()) {
        m_widget->setEnabled(enabled);
    }
    // Equal values mean a change: disabled before (true) and now enabled (true), or enabled before
    // (false) and now disabled (false). WM_ENABLE goes out only then. Its handler may destroy the
    // window, so only the local is used afterwards.
    if (wasDisabled == enabled) {
        send(WM_ENABLE, enabled, 0);
    }
    return wasDisabled;
}

void Window::setVisible(bool visible) {
    m_style = visible ? (m_style | WS_VISIBLE) : (m_style & ~WS_VISIBLE);
    if (m_widget) {
        m_widget->setVisible(visible);
    }
}

bool Window::isVisible() const {
    for (const Window *window = this; window; window = window->m_parent) {
        if (!(window->m_style & WS_VISIBLE)) {
            return false;
        }
        if (window->isTopLevel()) {
            break;
        }
    }
    return true;
}

bool Window::isIconic() const {
    return isTopLevel() && m_widget && (m_widget->windowState() & Qt::WindowMinimized);
}

QRect Window::clientRect() const {
    return m_widget ? m_widget->rect() : QRect();
}

void Window::setWidget(QWidget *widget) {
    m_widget = widget;
    widget->setProperty(kHandleProperty, QVariant::fromValue(reinterpret_cast<quintptr>(m_handle)));
    m_filter = new WidgetEventFilter(this);
    widget->installEventFilter(m_filter);
    widget->setGeometry(m_createdRect);
    applyAcceptFiles();
    // A top-level window is not shown here, so that WM_CREATE can be handled before CreateWindowEx
    // shows it.
    if (!isTopLevel()) {
        widget->setEnabled(isEnabled());
        widget->setVisible((m_style & WS_VISIBLE) != 0);
    }
    applyText();
}

// Qt gives a drop to the widget under the pointer that accepts drops, or its nearest ancestor
// that does, as Windows gives WM_DROPFILES to the nearest window with WS_EX_ACCEPTFILES.
void Window::applyAcceptFiles() {
    if (m_widget) {
        m_widget->setAcceptDrops((m_exStyle & WS_EX_ACCEPTFILES) != 0);
    }
}

bool Window::widgetEvent(QEvent *) {
    return false;
}

void Window::applyText() {
    if (m_widget && isTopLevel()) {
        m_widget->setWindowTitle(QString::fromStdString(m_text));
    }
}

void Window::notifyParent(WORD code) {
    if (!m_parent) {
        return;
    }
    // The id goes in the low word and the code in the high one: id 1001 (0x3E9) with code 1 gives
    // 0x103E9. The id is cut to 16 bits.
    sendOrPostWhileBusy(m_parent->handle(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_id), code),
                        reinterpret_cast<LPARAM>(m_handle));
}

void Window::sendPaint() {
    m_painting = true;
    send(WM_PAINT, 0, 0);
    m_painting = false;
}

LRESULT CALLBACK classWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *window = Window::fromHandle(hWnd);
    return window ? window->classProcedure(message, wParam, lParam) : 0;
}

// An ampersand is dropped and the character after it is taken as it is, even another ampersand:
// "&Open" gives "Open", "A && B" gives "A & B". One at the very end has nothing to mark and stays.
QString textWithoutMnemonic(const std::string &text) {
    QString shown;
    QString source = QString::fromStdString(text);
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == u'&' && i + 1 < source.size()) {
            ++i;
        }
        shown += source[i];
    }
    return shown;
}

} // namespace veltrano::win32
