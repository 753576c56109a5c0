// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's drag-and-drop events as the window system's dropped files.
#pragma once

#include <string>
#include <vector>

#include <QByteArray>

#include "win32/WinTypes.h"

class QEvent;

namespace veltrano::win32 {

class Window;

// The local paths of a "text/uri-list", byte for byte as the file system holds them (a name that
// is not UTF-8 stays as it is); other URLs, comments and entries that name no file this system
// can open (a malformed escape, a NUL, a path over the system's limit) are left out.
std::vector<std::string> localPathsOfUriList(const QByteArray &uriList);

// Handles a drag entering, moving over or dropping on a window that accepts files; false for
// other events. A drop is refused while the program is busy (a conversion runs), while the window
// is disabled, and while an earlier drop on it is not yet finished.
bool handleFileDropEvent(Window &window, QEvent *event);

// Frees the drops not yet finished that were meant for a window that is going.
void releaseDropsOf(HWND hWnd);

} // namespace veltrano::win32
