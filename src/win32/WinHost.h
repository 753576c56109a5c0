// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What Windows does for a program by itself and a framework on this window system asks for:
// starting and stopping it, the main loop, whether a person sees the windows, a line for the
// person at the terminal when nobody does, and the resources the framework reads.
#pragma once

#include <span>

#include "win32/WinTypes.h"

namespace veltrano::win32 {

// Builds the application on Qt (given only the program's name and the platform chosen here; the
// environment stays as it was); false when Qt cannot start.
// A second call does nothing and answers true.
bool startWindowSystem(const char *programName);
// Destroys every top-level window with its children.
void destroyAllWindows();
// Destroys every window and Qt's application.
void stopWindowSystem();
// True when windows are shown to a person on a display.
bool hasDisplay();
// Ends the process with `exitCode` once the program is done, its windows stopped: what stdio
// holds is written, and the libraries' own teardown at exit is skipped. That would run code in
// each library loaded, mapping their pages only to free memory the system takes back anyway, and
// would make the end of a run its peak of memory.
[[noreturn]] void endProcess(int exitCode);

// Serves messages until PostQuitMessage; its exit code.
int runMessageLoop();

// Writes one line for the person at the terminal when windows run without a display; false, and
// nothing written, on a display.
bool showTerminalLine(const char *text);
// Ends the terminal's progress line, with `note` (e.g. the file written) after it unless empty;
// false on a display.
bool finishTerminalLine(const char *note);

// One entry of a dialog's list initialisation data: a message with a text for a control.
struct DialogInitEntry {
    int controlId;
    UINT message;
    const char *text;
};

struct DialogInit {
    int dialogId;
    std::span<const DialogInitEntry> entries;
};

// Null when no module holds the resource.
const DialogInit *findDialogInit(int dialogId);
const char *findString(UINT id);
// A resource name: the number of MAKEINTRESOURCE, or "#123"; -1 for any other name.
int resourceNumber(LPCSTR name);

} // namespace veltrano::win32
