// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The static class ("STATIC"): text, an icon, or a filled or framed rectangle.
#pragma once

#include "win32/Window.h"

class QLabel;

namespace veltrano::win32 {

class Static : public Window {
public:
    explicit Static(const WindowCreation &creation);
    LRESULT classProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT onSetIcon(HICON icon);
    void applyText() override;
    void applyKind();
    DWORD kind() const { return style() & SS_TYPEMASK; }
    QLabel *label() const;

    HICON m_icon = nullptr;
};

} // namespace veltrano::win32
