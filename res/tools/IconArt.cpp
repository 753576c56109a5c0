// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconArt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrano::icongen {

namespace {

// Components run from 0 to 1; toByte scales them to bytes once the samples of a pixel are
// averaged.
struct Colour {
    double r, g, b;
};

struct Colours {
    Colour strip, hole, frame, arrow;
};

// Full colour for the theme's icons; the palette images use entries of their own palette exactly.
constexpr Colours kTrueColours{{0.16, 0.16, 0.18}, {1, 1, 1}, {0.25, 0.62, 0.90}, {0.96, 0.55, 0}};
// Multiples of 0.2 become multiples of 51 in toByte (0.6 gives 153), the step of the colour cube
// built below, so quantise finds each of them at distance 0.
constexpr Colours kCubeColours{{0.2, 0.2, 0.2}, {1, 1, 1}, {0.2, 0.6, 0.8}, {1, 0.6, 0}};
// Components of 0 or 1 only, so each colour is an exact entry of the 16-colour table and none
// equals its transparent one.
constexpr Colours kVgaColours{{0, 0, 0}, {1, 1, 1}, {0, 1, 1}, {1, 1, 0}};

// Half open: the left and top edges belong to the box, the right and bottom ones do not.
struct Box {
    double x0, y0, x1, y1;
    bool contains(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

bool insideArrowHead(double x, double y) {
    // Triangle (0.56, 0.60) - (0.94, 0.78) - (0.56, 0.96), centred on a pixel row at 16 pixels.
    if (x < 0.56)
        return false;
    // Shrinks from 0.18 at the base to 0 at the tip, for example 0.09 at x = 0.75. Past the tip it
    // is negative, so the comparison fails and no right-hand limit is needed.
    const double halfHeight = 0.18 * (0.94 - x) / (0.94 - 0.56);
    // 0.78125 is 12.5 / 16, the centre of row 12 in a 16-pixel image and the very point a single
    // sample takes there.
    return std::abs(y - 0.78125) <= halfHeight;
}

// The colour at a point of the unit square, or nothing (transparent).
bool colourAt(const Colours &colours, double x, double y, Colour &out) {
    static const Box strip{0.04, 0.06, 0.96, 0.58};
    static const Box frames[] = {{0.12, 0.22, 0.45, 0.40}, {0.55, 0.22, 0.88, 0.40}};
    // The shaft reaches x = 0.60, past the head's base at 0.56, so the two join without a gap.
    if (insideArrowHead(x, y) || Box{0.10, 0.70, 0.60, 0.86}.contains(x, y)) {
        out = colours.arrow;
        return true;
    }
    if (!strip.contains(x, y))
        return false;
    // Painted from back to front: the strip's colour stands unless a frame or a hole below
    // replaces it.
    out = colours.strip;
    for (const Box &frame : frames)
        if (frame.contains(x, y))
            out = colours.frame;
    const bool inHoleBand = (y >= 0.10 && y < 0.18) || (y >= 0.44 && y < 0.52);
    // The strip is 0.92 wide, so a cell is 0.23 and `along` is the position within it. The first
    // hole spans x from about 0.12 to 0.19. The strip test above keeps x - 0.04 from being
    // negative.
    const double along = std::fmod((x - 0.04) / 0.23, 1.0); // four holes along the strip
    if (inHoleBand && along > 0.35 && along < 0.65)
        out = colours.hole;
    return true;
}

std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Picks the smallest squared RGB distance among the first `usable` entries; on a tie the lowest
// index wins. The result indexes the array passed in, which for quantise is the shortened list and
// not the image's palette.
template <std::size_t N>
std::uint8_t nearest(const std::array<Rgb, N> &palette, std::size_t usable,
                     const std::uint8_t *rgb) {
    std::size_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < usable; ++i) {
        const long dr = palette[i].r - rgb[0], dg = palette[i].g - rgb[1],
                   db = palette[i].b - rgb[2];
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Maps each pixel to its nearest opaque palette entry. `colours` must fit 256 entries, since
// indices are bytes, and `transparent` must be a real index if the image has clear pixels.
IndexedImage quantise(const RgbaImage &image, const std::vector<Rgb> &colours, int transparent,
                      int bitDepth) {
    IndexedImage out{image.size, bitDepth, colours, transparent, {}};
    // Leaving out the transparent entry keeps an opaque pixel from landing on it, but moves every
    // later entry down by one.
    std::array<Rgb, 256> usable{};
    std::size_t count = 0;
    for (int i = 0; i < static_cast<int>(colours.size()); ++i)
        if (i != transparent)
            usable[count++] = colours[i];
    for (int p = 0; p < image.size * image.size; ++p) {
        const std::uint8_t *px = &image.rgba[static_cast<std::size_t>(p) * 4];
        if (px[3] < 128) {
            out.indices.push_back(static_cast<std::uint8_t>(transparent));
            continue;
        }
        const Rgb chosen = usable[nearest(usable, count, px)];
        // Finds the chosen colour's place in the full palette again. Cyan is entry 14 of the 16
        // colours but 13 in `usable`, and 13 written as it stands would be the transparent entry.
        // Among equal colours the first opaque one is taken.
        for (int i = 0; i < static_cast<int>(colours.size()); ++i)
            if (i != transparent && colours[i].r == chosen.r && colours[i].g == chosen.g &&
                colours[i].b == chosen.b) {
                out.indices.push_back(static_cast<std::uint8_t>(i));
                break;
            }
    }
    return out;
}

// Samples per pixel and axis: 1 gives the crisp pixels a palette image wants.
RgbaImage render(int size, const Colours &colours, int kSamples) {
    RgbaImage image{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    Colour c{};
                    if (colourAt(colours, (px + (sx + 0.5) / kSamples) / size,
                                 (py + (sy + 0.5) / kSamples) / size, c)) {
                        // Only samples that hit the drawing add to the sums; `a` counts them.
                        r += c.r, g += c.g, b += c.b, a += 1;
                    }
                }
            std::uint8_t *out = &image.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            // Dividing by the hits, not by all samples, keeps edge pixels at full colour, as the
            // image is not premultiplied. A pixel without hits stays 0 and must not be divided.
            if (a > 0) {
                out[0] = toByte(r / a), out[1] = toByte(g / a), out[2] = toByte(b / a);
            }
            // Alpha is the covered share: 8 of 16 samples give 0.5, stored as 128. With one sample
            // it is 0 or 255.
            out[3] = toByte(a / (kSamples * kSamples));
        }
    return image;
}

} // namespace

RgbaImage drawIcon(int size) {
    return render(size, kTrueColours, 4);
}

IndexedImage drawSixteenColourIcon(int size) {
    const RgbaImage image = render(size, kVgaColours, 1);
    // The order matters: quantise is told below that entry 13, fuchsia, is the transparent one.
    const std::vector<Rgb> vga = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    return quantise(image, vga, 13, 4);
}

IndexedImage drawTwoHundredFiftySixColourIcon(int size) {
    const RgbaImage image = render(size, kCubeColours, 1);
    std::vector<Rgb> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours.push_back({static_cast<std::uint8_t>(r * 51),
                                   static_cast<std::uint8_t>(g * 51),
                                   static_cast<std::uint8_t>(b * 51)});
    // Entries 216 to 254 are 39 greys: the first is 0, the next 255 / 38 = 6 in whole numbers, the
    // last 255.
    while (colours.size() < 255) {
        const auto grey = static_cast<std::uint8_t>((colours.size() - 216) * 255 / 38);
        colours.push_back({grey, grey, grey});
    }
    // Must come last, at index 255. It repeats the cube's black at index 0, which quantise tells
    // apart by skipping the transparent index.
    colours.push_back({0, 0, 0}); // transparent
    return quantise(image, colours, 255, 8);
}

} // namespace veltrano::icongen
