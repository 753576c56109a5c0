// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogRules.h"

#include "resource.h"

// Each function works out its answer from its arguments alone and touches no window; the dialog
// applies the result.
SizeModeChoice ChooseSizeMode(int mode) {
    switch (mode) {
    case 0:
        return {true, false, 0, 0};
    case 5:
        return {false, true, 176, 144};
    case 6:
        return {false, true, 128, 96};
    // Other modes, -1 for no selection among them, lock the edits and leave their size alone.
    default:
        return {false, false, 0, 0};
    }
}

IconOrigin MinimisedIconOrigin(int clientWidth, int clientHeight, int cx, int cy) {
    // The added 1 rounds an odd remainder up: 101 wide with a 32 icon gives 35.
    return {(clientWidth - cx + 1) / 2, (clientHeight - cy + 1) / 2};
}

bool IsAboutBoxCommand(unsigned int nID) {
    return (nID & 0xFFF0) == IDM_ABOUTBOX;
}
