// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starting and stopping the window system. With a display (X11 or Wayland) windows are real Qt
// windows; without one, or on a Qt platform the user chose that shows nothing (offscreen,
// minimal), they run unseen and the terminal view shows what the screen would.
#pragma once

#include <string_view>

#include "win32/WinHost.h"

namespace veltrano::win32 {

enum class DisplayMode { Screen, Terminal };

// A Qt platform (a QT_QPA_PLATFORM entry, options and all) whose windows nobody sees.
bool platformShowsNothing(std::string_view platform);

// From DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (null or empty when unset).
DisplayMode chooseDisplayMode(const char *display, const char *waylandDisplay,
                              const char *qtPlatform);

// For tests, before the window system starts: the platform chosen in QT_QPA_PLATFORM (offscreen)
// stands for a display, so windows, message boxes and dialogs behave as on a screen.
void treatChosenPlatformAsDisplay();

bool windowSystemStarted();

} // namespace veltrano::win32
