// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The ticks each picture given to the encoder fills. The encoder is given each source picture
// once and numbers them one after another; in the AVI each goes to its first tick, and the
// muxer writes an empty chunk (the picture repeated, at no cost) for each further one.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/engine/timing/FrameGrid.h"

namespace veltrano::platform::engine {

class PictureSlots {
public:
    // Records the ticks of the next picture; answers its number for the encoder.
    std::int64_t add(const GridSpan &span);

    // The ticks of picture `number`, forgetting it and every picture before it (each encoded
    // picture comes back once, in order); nothing for a number not recorded, or taken before.
    std::optional<GridSpan> take(std::int64_t number);

private:
    std::deque<GridSpan> m_spans;
    std::int64_t m_firstNumber = 0; // of m_spans.front()
};

} // namespace veltrano::platform::engine
