// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The button class ("BUTTON"): push and default push buttons, check boxes and group boxes.
#pragma once

#include "win32/Window.h"

class QAbstractButton;

namespace veltrano::win32 {

class Button : public Window {
public:
    explicit Button(const WindowCreation &creation);
    LRESULT classProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Kind { Push, CheckBox, GroupBox };

    LRESULT onSetCheck(WPARAM state);
    LRESULT onClick();
    void onUserClick();
    void applyText() override;
    void showCheckState();
    bool isAutomatic() const;
    int maximumCheckState() const;
    QAbstractButton *button() const;

    Kind m_kind;
    int m_checkState = BST_UNCHECKED;
};

} // namespace veltrano::win32
