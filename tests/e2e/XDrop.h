// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A drag source of the XDND protocol, as a file manager is: offers files to a window, drops them
// when the window accepts and serves their list when the window asks for it.
#pragma once

#include <string>
#include <vector>

#include <X11/Xlib.h>

// Drops `paths` (bytes as the file system holds them) on the middle of `target`. 0 when the
// window took the drop, 3 when it refused it, 4 when it did not answer in time.
int dropFiles(Display *display, Window target, const std::vector<std::string> &paths);
