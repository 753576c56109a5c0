// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The trackbar class ("msctls_trackbar32"). The range starts as 0..100; a position outside the
// range is clamped to its nearer end, also when the range changes. Each time it paints while
// visible it sends NM_CUSTOMDRAW to its parent.
#pragma once

#include "win32/Window.h"

class QSlider;

namespace veltrano::win32 {

class Trackbar : public Window {
public:
    explicit Trackbar(const WindowCreation &creation);
    LRESULT classProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool widgetEvent(QEvent *event) override;

private:
    LRESULT onSetPosition(LPARAM position);
    LRESULT onSetRange(int low, int high);
    LRESULT onSetTicFrequency(WPARAM frequency);
    bool sendCustomDraw();
    void onUserMove(int position);
    void show();
    QSlider *slider() const;

    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
    int m_lineSize = 1;
    int m_pageSize = 20;
    bool m_changing = false;
};

} // namespace veltrano::win32
