// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/DeviceContext.h"

#include <map>

#include "win32/HandleTable.h"
#include "win32/Icon.h"
#include "win32/Window.h"

namespace veltrano::win32 {
namespace {

// BeginPaint makes a context for a window, enters it in a handle table and parks it by window.
// Drawing calls find the context again from its HDC and ask it for a QPainter, which is made on
// first use. EndPaint erases the parked context, whose destructor ends the painter and withdraws
// the handle, so an HDC from BeginPaint is good only between the two calls. A context made while
// its widget is not painting still has a handle but gives no painter.
HandleTable<HDC, DeviceContext> &contexts() {
    static HandleTable<HDC, DeviceContext> table;
    return table;
}

// The device contexts BeginPaint handed out, by window, until EndPaint.
std::map<HWND, std::unique_ptr<DeviceContext>> &paintContexts() {
    static std::map<HWND, std::unique_ptr<DeviceContext>> open;
    return open;
}

} // namespace

DeviceContext::DeviceContext(QWidget *widget, bool widgetIsPainting)
    : m_handle(contexts().add(this)), m_widget(widget), m_canPaint(widgetIsPainting) {}

DeviceContext::~DeviceContext() {
    end();
    contexts().remove(m_handle);
}

DeviceContext *DeviceContext::fromHandle(HDC hdc) {
    return hdc ? contexts().find(hdc) : nullptr;
}

QPainter *DeviceContext::painter() {
    // The QPointer turns null when the widget is destroyed, so a late first request gives null
    // instead of a painter on a dead widget.
    if (!m_painter && m_canPaint && m_widget) {
        m_painter = std::make_unique<QPainter>(m_widget.data());
    }
    return m_painter.get();
}

void DeviceContext::end() {
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    // Keeps a later painter() call from opening a second painter.
    m_canPaint = false;
}

QPainter *painterOf(HDC hdc) {
    DeviceContext *context = DeviceContext::fromHandle(hdc);
    return context ? context->painter() : nullptr;
}

} // namespace veltrano::win32

using veltrano::win32::DeviceContext;
using veltrano::win32::Window;

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT paint) {
    Window *window = Window::fromHandle(hWnd);
    if (!window || !paint) {
        return nullptr;
    }
    auto &open = veltrano::win32::paintContexts();
    auto context = std::make_unique<DeviceContext>(window->widget(), window->isPainting());
    QRect client = window->clientRect();
    *paint = PAINTSTRUCT{context->handle(), FALSE, RECT{0, 0, client.width(), client.height()}};
    HDC handle = context->handle();
    // A context still parked for this window is destroyed here, and its HDC stops resolving.
    open[hWnd] = std::move(context);
    return handle;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT *paint) {
    auto &open = veltrano::win32::paintContexts();
    auto found = open.find(hWnd);
    // A PAINTSTRUCT with another HDC leaves the open context in place.
    if (found == open.end() || !paint || found->second->handle() != paint->hdc) {
        return FALSE;
    }
    open.erase(found);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    const auto *image = veltrano::win32::Icon::fromHandle(icon);
    DeviceContext *context = DeviceContext::fromHandle(hdc);
    if (!image || !context) {
        return FALSE;
    }
    if (QPainter *painter = context->painter()) {
        painter->drawPixmap(x, y, image->pixmap());
    }
    return TRUE;
}
