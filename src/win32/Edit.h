// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The edit class ("EDIT"), single-line. Like Windows it sends EN_CHANGE after every change of its
// text, the user's or a WM_SETTEXT, and EN_SETFOCUS / EN_KILLFOCUS as it gains and loses focus.
#pragma once

#include "win32/Window.h"

class QLineEdit;

namespace veltrano::win32 {

class Edit : public Window {
public:
    explicit Edit(const WindowCreation &creation);
    LRESULT classProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool widgetEvent(QEvent *event) override;

private:
    LRESULT onSetText(LPARAM text);
    LRESULT onSetSelection(WPARAM start, LPARAM end);
    void onUserEdit();
    void applyText() override;
    QLineEdit *lineEdit() const;
};

} // namespace veltrano::win32
