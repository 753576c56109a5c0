// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's icon: a film strip over an arrow pointing on, drawn from shapes at any size.
#pragma once

#include "PngWriter.h"

namespace veltrano::icongen {

// The picture at `size` x `size` pixels, anti-aliased.
RgbaImage drawIcon(int size);

// In the standard 16 colours, one of them (fuchsia, which the picture never uses) transparent.
IndexedImage drawSixteenColourIcon(int size);

// In a 6 x 6 x 6 colour cube and a grey ramp, the last entry transparent.
IndexedImage drawTwoHundredFiftySixColourIcon(int size);

} // namespace veltrano::icongen
