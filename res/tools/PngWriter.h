// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes PNG images without any library: indexed (4 or 8 bits, with one transparent entry) or RGBA.
// The image data goes into stored (uncompressed) deflate blocks, which every reader accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrano::icongen {

struct Rgb {
    std::uint8_t r, g, b;
};

struct IndexedImage {
    int size = 0;                      // square: size x size
    int bitDepth = 8;                  // 4 or 8
    std::vector<Rgb> palette;          // at most 1 << bitDepth entries
    int transparentIndex = -1;         // the entry shown as transparent, -1 for none
    std::vector<std::uint8_t> indices; // row by row
};

struct RgbaImage {
    int size = 0;
    std::vector<std::uint8_t> rgba; // row by row, 4 bytes a pixel, not premultiplied
};

// The whole PNG file as bytes.
std::vector<std::uint8_t> encodePng(const IndexedImage &image);
std::vector<std::uint8_t> encodePng(const RgbaImage &image);

// Writes `bytes` to `path`; false when the file cannot be written.
bool writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes);

} // namespace veltrano::icongen
