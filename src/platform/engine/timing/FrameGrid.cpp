// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/timing/FrameGrid.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace veltrano::platform::engine {
namespace {

// Maps times in microseconds to ticks of a constant-rate grid and back, and turns a run of frame
// times into spans of ticks. A frame's span is known only once the next kept frame arrives, so
// place hands out the previous one and finish closes the last.
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;
constexpr std::int64_t kFurthestOffset = std::int64_t{1} << 40; // microseconds: twelve days

std::int64_t nearestTick(std::int64_t time, AVRational rate) {
    const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
    return av_rescale_rnd(time, rate.num, kMicrosecondsPerSecond * rate.den, rounding);
}

} // namespace

FrameGrid::FrameGrid(AVRational rate, std::int64_t gridOffset) : m_rate(rate), m_offset(0) {
    // An offset beyond any clip's length comes from a damaged source: the export's own clock.
    if (gridOffset > -kFurthestOffset && gridOffset < kFurthestOffset) {
        // Keeps only the distance to the nearest tick: at 25 frames a second 50000 is tick 1.25,
        // so tick 1 at 40000 leaves 10000.
        m_offset = gridOffset - timeOf(nearestTick(gridOffset, rate));
    }
}

std::int64_t FrameGrid::tickOf(std::int64_t time) const {
    return nearestTick(time - m_offset, m_rate);
}

std::int64_t FrameGrid::timeOf(std::int64_t tick) const {
    return av_rescale(tick, kMicrosecondsPerSecond * m_rate.den, m_rate.num);
}

bool FrameGrid::place(std::int64_t time, std::optional<GridSpan> &previous) {
    previous.reset();
    if (!m_pendingTick) {
        m_pendingTick = 0;
        return true;
    }
    const std::int64_t tick = tickOf(time);
    // At 25 frames a second, times 0, 15000 and 45000 give ticks 0, 0 and 1: the second is
    // dropped.
    if (tick <= *m_pendingTick) {
        return false;
    }
    previous = GridSpan{*m_pendingTick, tick - *m_pendingTick};
    m_pendingTick = tick;
    return true;
}

std::optional<GridSpan> FrameGrid::finish(std::int64_t endTime) {
    if (!m_pendingTick) {
        return std::nullopt;
    }
    const std::int64_t endTick = std::max(tickOf(endTime), *m_pendingTick + 1);
    const GridSpan last{*m_pendingTick, endTick - *m_pendingTick};
    // Emptied so that a second finish returns nothing and a later place starts again at tick 0.
    m_pendingTick.reset();
    return last;
}

} // namespace veltrano::platform::engine
