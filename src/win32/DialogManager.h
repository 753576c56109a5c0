// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog manager: dialogs built from templates, their placing and their modal runs.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "win32/Resources.h"

namespace veltrano::win32 {

enum class DialogRun { Modeless, Modal };

// Creates the dialog and its controls, sends WM_INITDIALOG, places and (with WS_VISIBLE, or
// modal) shows it. Null when the template names an unknown control class.
HWND createDialog(const DialogTemplate &dialogTemplate, HWND parent, DLGPROC dialogProc,
                  LPARAM initParam, DialogRun run);

// Where a dialog of the size goes when it is centred: over its owner when the owner is shown
// and not minimised, else within the screen's work area.
QPoint centredPosition(QSize size, const QRect &ownerFrame, bool ownerShown, const QRect &workArea);

} // namespace veltrano::win32
