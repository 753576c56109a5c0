// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The process entry: the framework runs the application object, whose ExitInstance answers
// whether the movie was converted.
#include "mfc/Afx.h"
#include "win32/WinHost.h"

int main(int argc, char **argv) {
    veltrano::win32::endProcess(AfxWinMain(argc, argv));
}
