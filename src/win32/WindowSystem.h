// Starting and stopping the window system. With a display (X11 or Wayland) windows are real Qt
// windows; without one, and when the user chose no Qt platform, they run on Qt's offscreen
// platform and the terminal view shows what the screen would.
#pragma once

namespace veltrano::win32 {

enum class DisplayMode { Screen, Terminal };

// From DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (null or empty when unset).
DisplayMode chooseDisplayMode(const char *display, const char *waylandDisplay,
                              const char *qtPlatform);

// Builds the application on Qt (given only the program's name and the platform chosen here; the
// environment stays as it was); false when Qt cannot start.
// A second call does nothing and answers true.
bool startWindowSystem(const char *programName);
// Destroys every top-level window with its children.
void destroyAllWindows();
// Destroys every window and Qt's application.
void stopWindowSystem();
bool windowSystemStarted();
// True when windows are shown to a person on a display.
bool hasDisplay();

} // namespace veltrano::win32
