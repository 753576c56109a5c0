// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The system menu of a top-level window. Window managers on Linux own the title bar's menu, so
// the window layer shows the window's own menu itself (Shift+F10, the Menu key, a right-click in
// the client area, and Alt+Space where no window manager takes it); choosing an item sends
// WM_SYSCOMMAND with its id.
#pragma once

#include <memory>

#include <QPoint>

#include "win32/Windows.h"

class QApplication;

namespace veltrano::win32 {

class Menu;
class Window;

// The standard items for a window of this style.
std::unique_ptr<Menu> makeSystemMenu(DWORD style);
void showSystemMenu(Window &window, QPoint globalPosition);
// Makes Alt+Space and Shift+F10 open the system menu of our top-level window, whichever control
// has focus, and Alt+F4 close it.
void catchSystemMenuKeys(QApplication &application);

} // namespace veltrano::win32
