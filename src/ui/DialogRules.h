// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog's small rules, as plain functions: what a size-mode choice does to the size
// edits, where the minimised window's icon goes, and which system commands open the About box.
#pragma once

// What choosing an entry of the size-mode list does.
struct SizeModeChoice {
    bool sizeEditsEnabled; // only "指定した大きさ" lets the user type a size
    bool setsSize;         // the two phone sizes put their size into the edits
    int width;
    int height;
};

SizeModeChoice ChooseSizeMode(int mode);

struct IconOrigin {
    int x;
    int y;
};

// Centres an icon of cx x cy in the client area; the division truncates toward zero, as C's does,
// so an empty client area gives (-15, -15) for a 32 x 32 icon.
IconOrigin MinimisedIconOrigin(int clientWidth, int clientHeight, int cx, int cy);

// System commands carry flags in their four low bits.
bool IsAboutBoxCommand(unsigned int nID);
