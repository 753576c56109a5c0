// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on a window. A window that accepts them (WS_EX_ACCEPTFILES) is posted
// WM_DROPFILES with the drop's handle in wParam; the program reads the paths and then frees the
// handle.
#pragma once

#include "win32/WinTypes.h"

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFFFFFF: the number of files. With a null buffer: the length of file iFile's path
// without its NUL. Otherwise copies at most cch - 1 bytes and a NUL and answers the bytes
// copied. 0 for a stale handle or a file that is not there.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
void DragFinish(HDROP hDrop);
