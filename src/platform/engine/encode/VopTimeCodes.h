// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The MPEG-4 stream's own time codes. The Xvid encoder stamps each picture by counting the
// pictures it has seen, so a context that takes every few key-frame groups starts its count, and
// its stream's clock, at zero, and a picture repeated by the container is not counted at all. This
// stamps each picture (each VOP header's modulo_time_base and vop_time_increment) at its place
// in the output instead, as one context's stream of every frame would be: the stream's times
// then increase across the contexts' groups and follow the AVI's. The count of whole seconds is
// written in unary, so a picture whose second changes gains or loses a bit; the rest of the
// packet moves with it, and over the stream the bits are those of one context's stream.
#pragma once

#include <cstdint>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

class VopTimeCodes {
public:
    // `timeBase`: the encoder's, one output frame; its denominator is the stream's clock.
    explicit VopTimeCodes(AVRational timeBase);

    // Stamps `packet` (one VOP, handed in in decoding order, without B-frames) with its pts.
    // A packet without a VOP header this can read is left as it is.
    EngineError stamp(AVPacket &packet);

private:
    std::int64_t m_step;  // clock ticks a frame
    std::int64_t m_clock; // clock ticks a second
    int m_incrementBits;
    std::int64_t m_lastSecond = 0; // of the previous VOP, from which the next one counts
};

} // namespace veltrano::platform::engine
