// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/run/ExportSettings.h"

#include <array>
#include <cmath>
#include <string>

namespace veltrano::platform::engine {
namespace {

// Converts an exporter's picture size between whole pixels and the atom tree that callers pass in
// or receive. Reading finds the video atom, decodes each side from a big-endian Fixed, rounds it
// to an even number and has it checked, then replaces the caller's size once both sides have
// passed. Writing builds the same tree, so an even size written there reads back unchanged.
std::array<std::byte, 4> bigEndian(std::uint32_t value) {
    return {std::byte(value >> 24), std::byte(value >> 16), std::byte(value >> 8),
            std::byte(value)};
}

// Needs at least four bytes; readSide checks the length before it calls this.
std::uint32_t fromBigEndian(std::span<const std::byte> bytes) {
    return std::to_integer<std::uint32_t>(bytes[0]) << 24 |
           std::to_integer<std::uint32_t>(bytes[1]) << 16 |
           std::to_integer<std::uint32_t>(bytes[2]) << 8 | std::to_integer<std::uint32_t>(bytes[3]);
}

EngineError readSide(AtomContainer &settings, QTAtom video, QTAtomType type, const char *name,
                     int &side) {
    const QTAtom atom = settings.findChild(video, type, 1);
    // A missing atom is no error: `side` keeps the value it came in with.
    if (atom == 0) {
        return noError();
    }
    const auto data = settings.data(atom);
    if (data.size() != 4) {
        return engineError(paramErr, std::string("the exporter's ") + name +
                                         " setting is not a 4-byte Fixed");
    }
    const auto fixed = static_cast<Fixed>(fromBigEndian(data));
    if (fixed < 0) {
        return engineError(paramErr, std::string("the exporter's ") + name + " is negative");
    }
    side = evenPictureSide(fixed);
    return checkPictureSide(name, side);
}

void insertValue(AtomContainer &settings, QTAtom parent, QTAtomType type, std::uint32_t value) {
    const auto bytes = bigEndian(value);
    settings.insertChild(parent, type, 1, 0, bytes);
}

} // namespace

int evenPictureSide(Fixed side) {
    if (side == 0) {
        return 0;
    }
    // Rounding the number of pairs gives the nearest even side, ties going up: 853.0 is 426.5
    // pairs, rounded to 427, so 854. A side of 0.5 rounds to 0 pairs; the minimum of 2 keeps it
    // from becoming the 0 that means the source's size.
    const long pairs = std::lround(static_cast<double>(side) / 65536.0 / 2.0);
    return std::max(2, static_cast<int>(pairs) * 2);
}

EngineError readExportSettings(AtomContainer &settings, ExportSize &size) {
    const QTAtom video = settings.findChild(kParentAtomIsContainer, kVideoAtom, 1);
    // Both sides are read into a copy, so a good width followed by a bad height leaves `size` as
    // it was.
    ExportSize read = size;
    if (video != 0) {
        if (auto error = readSide(settings, video, kWidthAtom, "width", read.width);
            error.failed()) {
            return error;
        }
        if (auto error = readSide(settings, video, kHeightAtom, "height", read.height);
            error.failed()) {
            return error;
        }
    }
    size = read;
    return noError();
}

void writeExportSettings(const ExportSize &size, AtomContainer &settings) {
    const QTAtom video = settings.insertChild(kParentAtomIsContainer, kVideoAtom, 1, 0, {}).atom;
    insertValue(settings, video, kVideoCodecAtom, kVideoFourCC);
    if (size.width != 0 || size.height != 0) {
        // The shift makes a 16.16 Fixed: 640 becomes 0x02800000. When only one side is set, the
        // other is written as 0 and reads back as 0.
        insertValue(settings, video, kWidthAtom, static_cast<std::uint32_t>(size.width) << 16);
        insertValue(settings, video, kHeightAtom, static_cast<std::uint32_t>(size.height) << 16);
    }
    const QTAtom sound = settings.insertChild(kParentAtomIsContainer, kSoundAtom, 1, 0, {}).atom;
    insertValue(settings, sound, kSoundFormatAtom, kSoundFormat);
}

} // namespace veltrano::platform::engine
