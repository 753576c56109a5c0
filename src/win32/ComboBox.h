// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The combo box class ("COMBOBOX"), a drop-down list. CBN_SELCHANGE goes to the parent only when
// the user changes the selection, never for CB_SETCURSEL.
#pragma once

#include "win32/Window.h"

class QComboBox;

namespace veltrano::win32 {

class ComboBox : public Window {
public:
    explicit ComboBox(const WindowCreation &creation);
    LRESULT classProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool widgetEvent(QEvent *event) override;

private:
    LRESULT onAddString(LPCSTR text);
    LRESULT onInsertString(WPARAM index, LPCSTR text);
    LRESULT onDeleteString(WPARAM index);
    LRESULT onResetContent();
    LRESULT onSetCurrentSelection(WPARAM index);
    LRESULT onGetText(WPARAM index, LPSTR buffer) const;
    LRESULT onGetTextLength(WPARAM index) const;
    LRESULT onFindStringExact(WPARAM start, LPCSTR text) const;
    void onUserSelection();
    // Runs a change of the items or the selection that the user did not make.
    template <typename Change> void changeQuietly(Change change);
    bool isValidIndex(WPARAM index) const;
    QComboBox *combo() const;

    bool m_changing = false;
};

} // namespace veltrano::win32
