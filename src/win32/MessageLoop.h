// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of posted messages and the message loops that serve it. Qt delivers the window
// system's events; our own posted messages wait in our queue, and a loop hands them out before it
// lets Qt paint.
#pragma once

#include "win32/WinHost.h"
#include "win32/WinTypes.h"

namespace veltrano::win32 {

void postMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void removePostedMessages(HWND hWnd);
void postQuit(int exitCode);

// Serves messages until the dialog has ended or is gone.
void runModalLoop(HWND dialog);

// While a handler keeps the one thread busy (a long export): paints and window-manager requests
// are served, user input and our posted messages wait.
void serveWindowSystemWhileBusy();
// True while serveWindowSystemWhileBusy runs: what the window system then asks of the program
// (a close request, a control's notification) is posted, to be handled after the busy handler.
bool servingWhileBusy();

} // namespace veltrano::win32
