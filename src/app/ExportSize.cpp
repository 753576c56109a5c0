// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ExportSize.h"

#include <bit>
#include <cstdint>

namespace {

// Changes an exporter's picture size by fetching its settings as an atom container, editing two
// children of one atom and handing the container back. SetFixedChild overwrites a child that
// exists and inserts one that doesn't, after BigEndian has put the value in stored byte order.
constexpr QTAtomType kVideoAtom = 'vide';
constexpr QTAtomType kHeightAtom = 'hegt';
constexpr QTAtomType kWidthAtom = 'wdth';
constexpr QTAtomID kAtomID = 1;

// Atom data is most significant byte first.
Fixed BigEndian(Fixed value) {
    if constexpr (std::endian::native == std::endian::big)
        return value;
    // Unsigned, so that shifting right brings in zeros and no copies of a sign bit. On a
    // little-endian machine 176.0, held as 0x00B00000, becomes 0x0000B000.
    const auto v = static_cast<std::uint32_t>(value);
    return static_cast<Fixed>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) |
                              (v << 24));
}

void SetFixedChild(QTAtomContainer settings, QTAtom video, QTAtomType type, Fixed value) {
    Fixed data = BigEndian(value);
    const QTAtom atom = QTFindChildByID(settings, video, type, kAtomID, nullptr);
    if (atom != 0)
        QTSetAtomData(settings, atom, sizeof data, &data);
    else
        QTInsertChild(settings, video, type, kAtomID, 0, sizeof data, &data, nullptr);
}

} // namespace

OSErr WriteExportSize(ComponentInstance exporter, Fixed height, Fixed width) {
    if (exporter == nullptr)
        return paramErr;
    QTAtomContainer settings = nullptr;
    const OSErr queryError =
        static_cast<OSErr>(MovieExportGetSettingsAsAtomContainer(exporter, &settings));
    // The container decides whether to go on, not the error code.
    if (settings == nullptr)
        return queryError;

    QTAtom video = QTFindChildByID(settings, kParentAtomIsContainer, kVideoAtom, kAtomID, nullptr);
    if (video == 0)
        QTInsertChild(settings, kParentAtomIsContainer, kVideoAtom, kAtomID, 0, 0, nullptr, &video);
    if (video != 0) {
        SetFixedChild(settings, video, kHeightAtom, height);
        SetFixedChild(settings, video, kWidthAtom, width);
    }
    const OSErr result =
        static_cast<OSErr>(MovieExportSetSettingsFromAtomContainer(exporter, settings));
    // The container is this function's to release, whether or not the exporter accepted the
    // settings.
    QTDisposeAtomContainer(settings);
    return result;
}
