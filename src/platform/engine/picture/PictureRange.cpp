// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PictureRange.h"

#include <array>
#include <cstdint>

namespace veltrano::platform::engine {
namespace {

using RangeTable = std::array<std::uint8_t, 256>;

// Each full-range value to the nearest video-range one: `origin` goes to `target`, and the
// 255 steps of the full range become `span`.
constexpr RangeTable rangeTable(int origin, int target, int span) {
    RangeTable table{};
    for (int value = 0; value < 256; ++value) {
        const int offset = (value - origin) * span;
        // Division truncates toward zero, so half the divisor is added with the offset's sign to
        // round to nearest on both sides of the origin: chroma 0 gives (-28672 - 127) / 255 =
        // -112, hence 16.
        const int rounded = (offset >= 0 ? offset + 127 : offset - 127) / 255;
        table[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(target + rounded);
    }
    return table;
}

constexpr RangeTable kLuma = rangeTable(0, 16, 219);
constexpr RangeTable kChroma = rangeTable(128, 128, 224);

void mapPlane(std::uint8_t *data, int stride, int width, int height, const RangeTable &table) {
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, but only the first width bytes of each are mapped; padding
        // stays untouched.
        std::uint8_t *row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            row[x] = table[row[x]];
        }
    }
}

} // namespace

// The current range isn't checked, so a second call would squeeze the values again: luma 255
// becomes 235, then 218.
void mapToVideoRange(AVFrame &picture) {
    mapPlane(picture.data[0], picture.linesize[0], picture.width, picture.height, kLuma);
    // Odd sizes round up, so a picture 5 wide has its third chroma column mapped too.
    const int chromaWidth = (picture.width + 1) / 2;
    const int chromaHeight = (picture.height + 1) / 2;
    for (int plane = 1; plane < 3; ++plane) {
        mapPlane(picture.data[plane], picture.linesize[plane], chromaWidth, chromaHeight, kChroma);
    }
    picture.color_range = AVCOL_RANGE_MPEG;
}

} // namespace veltrano::platform::engine
