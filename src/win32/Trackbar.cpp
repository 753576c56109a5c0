// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Trackbar.h"

#include <algorithm>

#include <QEvent>
#include <QSlider>

#include "win32/DeviceContext.h"

namespace veltrano::win32 {

// Builds the QSlider and then pushes the starting range and position into it through show(). The
// signal is connected last, so this first synchronisation cannot come back as a user move.
Trackbar::Trackbar(const WindowCreation &creation) : Window(creation) {
    auto *slider = new QSlider((creation.style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal,
                               parent() ? parent()->widget() : nullptr);
    DWORD style = creation.style;
    // The tests run in order of precedence: TBS_NOTICKS wins over TBS_BOTH, which wins over
    // TBS_TOP; with none of them the ticks lie below.
    slider->setTickPosition((style & TBS_NOTICKS) ? QSlider::NoTicks
                            : (style & TBS_BOTH)  ? QSlider::TicksBothSides
                            : (style & TBS_TOP)   ? QSlider::TicksAbove
                                                  : QSlider::TicksBelow);
    slider->setTickInterval((style & TBS_AUTOTICKS) ? 1 : 0);
    slider->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    setWidget(slider);
    show();
    connectWidget(&QSlider::valueChanged, [this](int value) { onUserMove(value); });
}

LRESULT Trackbar::classProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TBM_GETPOS:
        return m_position;
    case TBM_SETPOS:
        return onSetPosition(lParam);
    case TBM_GETRANGEMIN:
        return m_low;
    case TBM_GETRANGEMAX:
        return m_high;
    case TBM_SETRANGE:
        // Both ends are packed into one lParam as 16-bit halves. The casts to short bring back the
        // sign: a half of 0xFFF6 becomes -10, not 65526.
        return onSetRange(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                          static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
    case TBM_SETRANGEMIN:
        return onSetRange(static_cast<int>(lParam), m_high);
    case TBM_SETRANGEMAX:
        return onSetRange(m_low, static_cast<int>(lParam));
    case TBM_SETTICFREQ:
        return onSetTicFrequency(wParam);
    case TBM_SETPAGESIZE:
        // The exchange stores the new size and answers the former one.
        return std::exchange(m_pageSize, static_cast<int>(lParam));
    case TBM_GETPAGESIZE:
        return m_pageSize;
    case TBM_SETLINESIZE:
        return std::exchange(m_lineSize, static_cast<int>(lParam));
    case TBM_GETLINESIZE:
        return m_lineSize;
    default:
        return defaultProcedure(message, wParam, lParam);
    }
}

LRESULT Trackbar::onSetPosition(LPARAM position) {
    // The upper bound is never below m_low, because std::clamp needs ordered bounds. With the
    // range 0..100, a request for 130 stores 100.
    m_position = std::clamp(static_cast<int>(position), m_low, std::max(m_low, m_high));
    show();
    return 0;
}

// The two ends may arrive in separate messages and cross for a while. Going from 0..100 to
// 200..300, the new minimum first gives 200..100 and the position becomes 200; the new maximum
// then leaves it there.
LRESULT Trackbar::onSetRange(int low, int high) {
    m_low = low;
    m_high = high;
    m_position = std::clamp(m_position, m_low, std::max(m_low, m_high));
    show();
    return 0;
}

LRESULT Trackbar::onSetTicFrequency(WPARAM frequency) {
    if (style() & TBS_AUTOTICKS) {
        slider()->setTickInterval(static_cast<int>(frequency));
    }
    return 0;
}

bool Trackbar::widgetEvent(QEvent *event) {
    if (event->type() == QEvent::Paint && isVisible()) {
        return sendCustomDraw();
    }
    return false;
}

// Before the default painting; CDRF_SKIPDEFAULT in the answer keeps the trackbar from drawing.
bool Trackbar::sendCustomDraw() {
    Window *target = parent();
    if (!target) {
        return false;
    }
    // The context and the structure live on this stack frame, so the parent may use them only
    // while it handles the message.
    DeviceContext context(widget(), true);
    QRect client = clientRect();
    NMCUSTOMDRAW draw{NMHDR{handle(), static_cast<UINT_PTR>(id()), NM_CUSTOMDRAW},
                      CDDS_PREPAINT,
                      context.handle(),
                      RECT{0, 0, client.width(), client.height()},
                      0,
                      0,
                      0};
    LRESULT answer =
        target->send(WM_NOTIFY, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&draw));
    context.end();
    return (answer & CDRF_SKIPDEFAULT) != 0;
}

// valueChanged also fires when show() changes the slider, so only changes made outside show() are
// taken over as the position.
void Trackbar::onUserMove(int position) {
    if (!m_changing) {
        m_position = position;
    }
}

void Trackbar::show() {
    m_changing = true;
    slider()->setRange(m_low, std::max(m_low, m_high));
    slider()->setValue(m_position);
    m_changing = false;
}

// The cast relies on the constructor having passed a QSlider to setWidget before the first call.
QSlider *Trackbar::slider() const {
    return static_cast<QSlider *>(widget());
}

} // namespace veltrano::win32
