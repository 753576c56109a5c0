// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The AVI exporter's settings and their atom form. The root holds 'vide' (ID 1) with the video
// format ('cmpr': the FourCC written) and, when a size is set, 'wdth' and 'hegt' (16.16 Fixed,
// most significant byte first); 'soun' (ID 1) holds the sound format ('ssct'). Only the size is
// read back; no size means the source's display size.
#pragma once

#include "platform/AtomContainer.h"
#include "platform/engine/Ffmpeg.h"
#include "platform/engine/timing/OutputFormat.h"

namespace veltrano::platform::engine {

inline constexpr QTAtomType kVideoAtom = 'vide';
inline constexpr QTAtomType kWidthAtom = 'wdth';
inline constexpr QTAtomType kHeightAtom = 'hegt';
inline constexpr QTAtomType kVideoCodecAtom = 'cmpr';
inline constexpr QTAtomType kSoundAtom = 'soun';
inline constexpr QTAtomType kSoundFormatAtom = 'ssct';

struct ExportSize {
    int width = 0; // 0: the source's display width
    int height = 0;
};

// The nearest even whole number, at least 2; 0 stays 0 (the source's size).
int evenPictureSide(Fixed side);

// Updates `size` from `settings`; a side the settings do not hold keeps its value. paramErr (and
// `size` unchanged) for malformed size data, a negative size or one the encoder cannot take.
EngineError readExportSettings(AtomContainer &settings, ExportSize &size);

void writeExportSettings(const ExportSize &size, AtomContainer &settings);

} // namespace veltrano::platform::engine
