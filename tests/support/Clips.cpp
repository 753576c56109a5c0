// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Clips.h"

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "support/Files.h"

namespace veltrano::test {

// Test helpers for movie clips: one makes a clip, one reads back the frame number drawn in a
// picture, and one spoils a file's middle. A clip that cannot be made marks the test as failed but
// does not stop it, so the caller gets an empty path and runs on.
std::string makeClip(const std::string &path, const clipgen::ClipSpec &spec) {
    const clipgen::ClipResult result = clipgen::makeClip(spec, path);
    if (!result.ok) {
        ADD_FAILURE() << "clipgen " << path << ": " << result.error;
        return {};
    }
    return path;
}

namespace {

// The fixture maker's seven-segment digits (bits a..g) and the segments' centres in units.
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
// Entry n is the point sampled for bit n of kSegments, as x and y from the digit's top left
// corner, so both tables must keep the same order.
constexpr double kSegmentCentres[7][2] = {{2.5, 0.5}, {4.5, 2.5}, {4.5, 6.5}, {2.5, 8.5},
                                          {0.5, 6.5}, {0.5, 2.5}, {2.5, 4.5}};
constexpr int kPlaces = 4;

} // namespace

// Returns -1 as soon as one place shows no known digit.
int drawnFrameNumber(const Picture &picture, int clipWidth, int clipHeight) {
    const int unit = std::max(1, clipHeight / 40);
    const double scaleX = static_cast<double>(picture.width) / clipWidth;
    const double scaleY = static_cast<double>(picture.height) / clipHeight;
    int number = 0;
    for (int place = 0; place < kPlaces; ++place) {
        std::uint8_t lit = 0;
        for (int segment = 0; segment < 7; ++segment) {
            // Digits start one unit from the edge and repeat every six units. For a 320x240 clip
            // shown at 160x120 the unit is 6, so segment 1 of place 1 lies at x 69, y 21 and is
            // read from column 34, row 10.
            const double x = unit + place * 6 * unit + kSegmentCentres[segment][0] * unit;
            const double y = unit + kSegmentCentres[segment][1] * unit;
            const int column = std::min(picture.width - 1, static_cast<int>(x * scaleX));
            const int row = std::min(picture.height - 1, static_cast<int>(y * scaleY));
            if (picture.at(column, row) > 126) {
                lit |= static_cast<std::uint8_t>(1 << segment);
            }
        }
        // The pattern must match exactly: 0x5B is found at index 2 and gives digit 2, while a
        // blank place gives 0, which is not in the table.
        const auto *digit = std::find(std::begin(kSegments), std::end(kSegments), lit);
        if (digit == std::end(kSegments)) {
            return -1;
        }
        number = number * 10 + static_cast<int>(digit - std::begin(kSegments));
    }
    return number;
}

void damageTheMiddle(const std::string &path) {
    std::string bytes = readBytes(path).value_or("");
    const std::size_t third = bytes.size() / 3;
    // Overwrites without changing the length, so the last third keeps its offsets. Of 1000 bytes,
    // 333 to 665 become zero; with fewer than three bytes nothing changes.
    bytes.replace(third, third, third, '\0');
    writeBytes(path, bytes);
}

} // namespace veltrano::test
