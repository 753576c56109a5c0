// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/ProgressBar.h"

#include <algorithm>

#include <QProgressBar>

#include "win32/MessageLoop.h"
#include "win32/TerminalView.h"

namespace veltrano::win32 {

// Shows a Win32 progress control through a QProgressBar. Messages reach classProcedure, which
// changes the range or position held in this object; show then copies them to the Qt bar, paints
// it, serves the window system and reports a percentage to the terminal view if there is one. The
// members hold the real values, because the bar is given a substitute range when the real one is
// empty. show needs the widget, so the constructor calls setWidget before it.
ProgressBar::ProgressBar(const WindowCreation &creation) : Window(creation) {
    auto *bar = new QProgressBar(parent() ? parent()->widget() : nullptr);
    bar->setTextVisible(false);
    bar->setOrientation((creation.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    bar->setFocusPolicy(Qt::NoFocus);
    setWidget(bar);
    show();
}

ProgressBar::~ProgressBar() {
    if (TerminalView *view = terminalView()) {
        view->endProgress();
    }
}

LRESULT ProgressBar::classProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PBM_SETPOS:
        return onSetPosition(static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_GETPOS:
        return m_position;
    case PBM_SETRANGE:
        // Each end is a signed 16-bit word, so a low word of 0xFFF6 means -10.
        return onSetRange(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                          static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
    case PBM_SETRANGE32:
        return onSetRange(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
    case PBM_GETRANGE:
        return onGetRange(wParam, lParam);
    default:
        return defaultProcedure(message, wParam, lParam);
    }
}

LRESULT ProgressBar::onSetPosition(int position) {
    int previous = m_position;
    m_position = clamped(position);
    // Setting the same position again costs no repaint and no round of event handling.
    if (m_position != previous) {
        show();
    }
    return previous;
}

// PBM_SETRANGE answers the previous range as two words; the position is kept within the new one.
LRESULT ProgressBar::onSetRange(int low, int high) {
    // Only the low 16 bits of each end fit: a high end of 100000 is answered as 34464.
    LRESULT previous = MAKELONG(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
    m_low = low;
    m_high = high;
    m_position = clamped(m_position);
    show();
    return previous;
}

LRESULT ProgressBar::onGetRange(WPARAM wantLow, LPARAM range) const {
    if (auto *out = reinterpret_cast<PBRANGE *>(range)) {
        *out = PBRANGE{m_low, m_high};
    }
    return wantLow ? m_low : m_high;
}

void ProgressBar::show() {
    QProgressBar *target = bar();
    // Qt shows a busy animation for an empty range; Windows shows an empty bar.
    bool empty = m_high <= m_low;
    target->setRange(empty ? 0 : m_low, empty ? 1 : m_high);
    target->setValue(empty ? 0 : m_position);
    // A hidden bar still takes the new values above, but is neither painted nor reported.
    if (!isVisible()) {
        return;
    }
    // repaint draws before it returns, where update would wait for an event loop the busy caller
    // is not running.
    target->repaint();
    serveWindowSystemWhileBusy();
    if (TerminalView *view = terminalView()) {
        // In the range 50..250, position 100 gives 50 * 100 / 200 = 25 percent.
        int percent = empty ? 0 : (m_position - m_low) * 100 / (m_high - m_low);
        view->showProgress(topLevel()->text(), percent);
    }
}

int ProgressBar::clamped(int position) const {
    // std::clamp requires low <= high, so a reversed range pins the position to its low end.
    return m_high < m_low ? m_low : std::clamp(position, m_low, m_high);
}

QProgressBar *ProgressBar::bar() const {
    return static_cast<QProgressBar *>(widget());
}

} // namespace veltrano::win32
