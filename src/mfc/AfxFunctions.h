// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's global functions.
#pragma once

#include "win32/Windows.h"

class CWinApp;
class CWnd;

// Framework command and prompt ids.
constexpr UINT ID_HELP = 0xE146;
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;

CWinApp *AfxGetApp();
CWnd *AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();
LPCTSTR AfxGetAppName();

// An application-modal message box titled with the application's name; without a display the
// text goes to stderr and the box answers as if its first button were pressed.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// Releases the framework (its windows close), reports the abnormal termination on stderr and, on
// a display, in a message box, and ends the process with exit code 3 without a core dump.
[[noreturn]] void AfxAbort();
