// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The small file makers: a movie without tracks, and the containers' file name extensions.
#include <cstdint>
#include <fstream>
#include <vector>

#include "ClipGen.h"

namespace veltrano::clipgen {

ClipResult makeTracklessMovie(const std::string &path) {
    std::vector<std::uint8_t> bytes;
    const auto put32 = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    const auto putType = [&](const char *type) { bytes.insert(bytes.end(), type, type + 4); };
    put32(16);
    putType("ftyp");
    putType("isom");
    put32(0x200);
    // moov holding only a version-0 movie header: time scale 1000, length 0, unit matrix.
    put32(8 + 108);
    putType("moov");
    put32(108);
    putType("mvhd");
    for (std::uint32_t word : {0u, 0u, 0u, 1000u, 0u, 0x00010000u, 0x01000000u, 0u, 0u}) {
        put32(word); // version, times, scale, duration, rate, volume + reserved
    }
    for (std::uint32_t word : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) {
        put32(word);
    }
    for (int word = 0; word < 6; ++word) {
        put32(0); // pre-defined
    }
    put32(1); // next track ID
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? ClipResult{} : ClipResult{false, "cannot write " + path};
}

std::string extensionOf(Container container) {
    switch (container) {
    case Container::ThreeGp:
        return ".3gp";
    case Container::ThreeG2:
        return ".3g2";
    case Container::Mp4:
        return ".mp4";
    case Container::Amc:
        return ".amc";
    }
    return ".mp4";
}

} // namespace veltrano::clipgen
