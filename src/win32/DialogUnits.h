// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog units, from the dialog font's metrics as Windows computes them: the base width is the
// average width of the 52 Latin letters, the base height the character height; a dialog unit is
// a quarter of the base width and an eighth of the base height.
#pragma once

#include <QFont>
#include <QRect>

namespace veltrano::win32 {

struct BaseUnits {
    int width;
    int height;
};

// From the width of "A".."Z""a".."z" in one run, and the character height.
BaseUnits baseUnitsFromMetrics(int widthOfLetters, int characterHeight);
BaseUnits baseUnitsOf(const QFont &font);
QRect dialogUnitsToPixels(const BaseUnits &units, int x, int y, int cx, int cy);

// The font a template names, its points at the screen's resolution; the system's dialog font
// when the template names none.
QFont dialogFont(const char *face, int pointSize, int weight, bool italic);

} // namespace veltrano::win32
