// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog class ("#32770"): a top-level window built from a template, whose procedure calls
// the dialog procedure first and does the dialog manager's default handling of the rest.
#pragma once

#include "win32/DialogUnits.h"
#include "win32/Window.h"

namespace veltrano::win32 {

class DialogWindow : public Window {
public:
    DialogWindow(const WindowCreation &creation, DLGPROC dialogProc, const QFont &font,
                 Window *owner);

    LRESULT classProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    const BaseUnits &baseUnits() const { return m_baseUnits; }
    Window *owner() const { return m_owner; }
    // false when the dialog had already ended; the first result stays.
    bool end(INT_PTR result);
    bool hasEnded() const { return m_ended; }
    INT_PTR result() const { return m_result; }
    void setMessageResult(LONG_PTR result) { m_messageResult = result; }
    LONG_PTR messageResult() const { return m_messageResult; }
    // Moving or showing the dialog while it initialises keeps it from being centred.
    void beginInitialisation() { m_initialising = true; }
    bool endInitialisation();
    void noteMovedOrShown();

protected:
    bool widgetEvent(QEvent *event) override;

private:
    LRESULT defaultDialogProcedure(UINT message, WPARAM wParam, LPARAM lParam);
    void onClose();
    void sendCommand(int id);
    bool onKeyPress(class QKeyEvent *event);
    int defaultButtonId() const;

    DLGPROC m_dialogProc;
    Window *m_owner;
    BaseUnits m_baseUnits;
    LONG_PTR m_messageResult = 0;
    INT_PTR m_result = 0;
    int m_defaultId = 0;
    bool m_ended = false;
    bool m_initialising = false;
    bool m_movedOrShown = false;
};

} // namespace veltrano::win32
