// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The system menu's Move (SC_MOVE), as Windows does it from the keyboard: the arrow keys move the
// window, Enter or a click keeps the place, Esc puts the window back. It works with and without a
// window manager, since it only asks for the window's new place.
#pragma once

class QWidget;

namespace veltrano::win32 {

// Pixels one arrow key moves the window.
inline constexpr int kKeyboardMoveStep = 8;

// Starts moving the top-level widget; a move already under way ends first, where it is.
void startKeyboardMove(QWidget &topLevel);

} // namespace veltrano::win32
