// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar class ("msctls_progress32"). The range starts as 0..100; positions are clamped
// to the range, and each message answers the previous value. A new position is painted at once,
// since the program sets it from inside long work.
#pragma once

#include "win32/Window.h"

class QProgressBar;

namespace veltrano::win32 {

class ProgressBar : public Window {
public:
    explicit ProgressBar(const WindowCreation &creation);
    ~ProgressBar() override;
    LRESULT classProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT onSetPosition(int position);
    LRESULT onSetRange(int low, int high);
    LRESULT onGetRange(WPARAM wantLow, LPARAM range) const;
    void show();
    int clamped(int position) const;
    QProgressBar *bar() const;

    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
};

} // namespace veltrano::win32
