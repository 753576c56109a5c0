// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConverterRules.h"

namespace {

// Turns the dialog's choices and the source picture's size into an output size, a file name, a
// progress position or a complaint about stored fields, keeping nothing between calls. Both
// functions that act on a size mode pass it through NormalizeSizeMode first, so they agree on an
// out-of-range one. ComputeExportSize hands the fields on unchecked; StoredSizeProblem is the
// separate test of them.
constexpr char kQuote = '"';
constexpr int kLargestFixedSide = 32767;

std::string SideProblem(const char *side, const char *key, int value) {
    const std::string stored = std::string("the stored ") + side + " " + std::to_string(value) +
                               " (" + key + " in [EXPORT_SIZE] of the settings)";
    if (value < 0)
        return stored + " is negative";
    if (value > kLargestFixedSide)
        return stored + " is more than a picture side can be (at most " +
               std::to_string(kLargestFixedSide) + ")";
    return {};
}

} // namespace

std::string StripPathQuotes(std::string_view text) {
    // The bytes are compared one by one: 0x22 is never the second byte of a Shift_JIS character.
    if (!text.empty() && text.back() == kQuote)
        text.remove_suffix(1);
    // Tested for empty again because a lone quote is already gone by now, and front() needs a
    // character.
    if (!text.empty() && text.front() == kQuote)
        text.remove_prefix(1);
    return std::string(text);
}

int NormalizeSizeMode(int mode) {
    return mode >= 0 && mode < kSizeModeCount ? mode : kSizeModeSame;
}

ExportSize ComputeExportSize(int mode, int sourceWidth, int sourceHeight, int widthField,
                             int heightField) {
    switch (NormalizeSizeMode(mode)) {
    case kSizeModeGiven:
    case kSizeMode3gppLarge:
    case kSizeMode3gppSmall:
        return {static_cast<double>(widthField), static_cast<double>(heightField)};
    case kSizeModeDouble:
        return {static_cast<double>(sourceWidth + sourceWidth),
                static_cast<double>(sourceHeight + sourceHeight)};
    // Modes 1 to 4 land here, and the mode number is itself the divisor: mode 4 turns 176 x 144
    // into 44 x 36.
    default: {
        // The reciprocal first, then the products: 58.666... for a third of 176, not 176 / 3.
        const double factor = 1.0 / NormalizeSizeMode(mode);
        return {factor * sourceWidth, factor * sourceHeight};
    }
    }
}

std::string StoredSizeProblem(int mode, int widthField, int heightField) {
    switch (NormalizeSizeMode(mode)) {
    case kSizeModeGiven:
    case kSizeMode3gppLarge:
    case kSizeMode3gppSmall: {
        std::string problem = SideProblem("width", "X", widthField);
        return problem.empty() ? SideProblem("height", "Y", heightField) : problem;
    }
    default:
        return {};
    }
}

std::string MakeOutputPath(std::string_view source, int quickTimeMovie) {
    std::string path(source);
    path += quickTimeMovie != 0 ? ".mov" : ".AVI";
    return path;
}

int ProgressPositionFromFraction(double fractionDone) {
    // A fraction of 0.5 gives 52.5 and so 53; 0.02 gives 6.9, raised to 10. The range check keeps
    // x positive, so truncating after adding 0.5 rounds correctly.
    double x = fractionDone * 95.0 + 5.0;
    if (x < 10.0)
        x = 10.0;
    else if (x > 100.0)
        x = 100.0;
    return static_cast<int>(x + 0.5);
}
