// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of posted messages and the message loops that serve it. Qt delivers the window
// system's events; our own posted messages wait in our queue, and a loop hands them out before it
// lets Qt paint.
#pragma once

#include "win32/WinHost.h"
#include "win32/WinUser.h"

namespace veltrano::win32 {

void postMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void removePostedMessages(HWND hWnd);
// PeekMessage's rule: the first posted message for hWnd (any when null) within the range (every
// message when both ends are 0).
bool peekPostedMessage(MSG &found, HWND hWnd, UINT first, UINT last, bool remove);
void postQuit(int exitCode);

// Serves messages until the dialog has ended or is gone.
void runModalLoop(HWND dialog);

// While a handler keeps the one thread busy (a long export): paints and window-manager requests
// are served and our posted messages wait. Of a person's input only the keys that ask a window
// to stop are taken (Esc, Alt+F4); the rest would reach controls out of turn and is dropped.
void serveWindowSystemWhileBusy();
// True while serveWindowSystemWhileBusy runs: what the window system then asks of the program
// (a close request, Esc, a control's notification) is posted, to be handled after the busy
// handler or looked for by it (PeekMessage).
bool servingWhileBusy();
// Sends the message, or posts it while a handler is busy (see servingWhileBusy).
void sendOrPostWhileBusy(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace veltrano::win32
