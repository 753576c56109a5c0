// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The small rules that carry the converter's logic, as plain functions of their inputs: no dialog,
// no window and no movie platform behind them.
#pragma once

#include <string>
#include <string_view>

// The picture size the exporter is told to produce; fractions are kept (a third of 176
// is 58.66...).
struct ExportSize {
    double width;
    double height;
};

// The command line's path without its enclosing quotes: first one double quote at the end goes,
// then one at the start of what remains. Blanks stay; an empty result is the caller's to handle.
std::string StripPathQuotes(std::string_view text);

// The size-mode list's entries, by index.
enum SizeMode : int {
    kSizeModeGiven = 0,     // the width and height edits
    kSizeModeSame = 1,      // the source's own size
    kSizeModeHalf = 2,      // 1/2 of each side
    kSizeModeThird = 3,     // 1/3 of each side
    kSizeModeQuarter = 4,   // 1/4 of each side
    kSizeMode3gppLarge = 5, // 176 x 144, held in the width and height edits
    kSizeMode3gppSmall = 6, // 128 x 96, held in the width and height edits
    kSizeModeDouble = 7,    // twice each side
};
inline constexpr int kSizeModeCount = 8;

// A stored or selected mode outside the list (the list answers -1 when nothing is selected) counts
// as the source's own size.
int NormalizeSizeMode(int mode);

// The output size for `mode` from the source picture size and the dialog's width and height fields.
ExportSize ComputeExportSize(int mode, int sourceWidth, int sourceHeight, int widthField,
                             int heightField);

// Why the width and height fields cannot be handed to the exporter for `mode`, empty when they
// can or the mode does not take them. The exporter takes a size as a 16.16 fixed value, which
// holds no negative side and none from 32768 up; the stored number is named, as the fixed value
// would name another.
std::string StoredSizeProblem(int mode, int widthField, int heightField);

// The output file: the source path, its own extension kept, with ".mov" appended when the
// QuickTime-movie box is set and ".AVI" otherwise.
std::string MakeOutputPath(std::string_view source, int quickTimeMovie);

// The progress bar position, 10..100, for a fraction done (1.0 = complete): 5 + 95 * fraction,
// held to 10..100, rounded half up.
int ProgressPositionFromFraction(double fractionDone);
