// Starting and stopping the window system. With a display (X11 or Wayland) windows are real Qt
// windows; without one, and when the user chose no Qt platform, they run on Qt's offscreen
// platform and the terminal view shows what the screen would.
#pragma once

#include "win32/WinHost.h"

namespace veltrano::win32 {

enum class DisplayMode { Screen, Terminal };

// From DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (null or empty when unset).
DisplayMode chooseDisplayMode(const char *display, const char *waylandDisplay,
                              const char *qtPlatform);

bool windowSystemStarted();

} // namespace veltrano::win32
