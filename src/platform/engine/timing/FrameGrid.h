// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Timing: places source frames on the output's constant-rate grid. Each frame takes the tick
// nearest its time; a frame whose tick is already taken is dropped, and each kept frame is shown
// until the tick of the next kept one, so a variable-rate source stays in sync. The first kept
// frame starts at tick 0. The ticks may lie off the export's clock by less than half a tick (a
// grid offset), so that frames that sit between the clock's ticks find one each.
#pragma once

#include <cstdint>
#include <optional>

extern "C" {
#include <libavutil/rational.h>
}

#include "platform/engine/Pipeline.h"

namespace veltrano::platform::engine {

class FrameGrid {
public:
    // `rate`: frames per second of the output; times are microseconds from the export's start.
    // `gridOffset`: a time, in microseconds, that lies on a tick (any whole number of ticks
    // away from the one meant).
    explicit FrameGrid(AVRational rate, std::int64_t gridOffset = 0);

    std::int64_t tickOf(std::int64_t time) const;
    std::int64_t timeOf(std::int64_t tick) const;

    // A source frame at `time`: false when it is dropped. When kept, `previous` receives the
    // span of the frame kept before it, if any.
    bool place(std::int64_t time, std::optional<GridSpan> &previous);

    // The last kept frame's span, shown until `endTime` (at least one tick); nothing when no
    // frame was kept.
    std::optional<GridSpan> finish(std::int64_t endTime);

private:
    AVRational m_rate;
    std::int64_t m_offset; // less than half a tick either way
    std::optional<std::int64_t> m_pendingTick;
};

} // namespace veltrano::platform::engine
