// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/encode/KeyFrameGroups.h"

#include <algorithm>

namespace veltrano::platform::engine {
namespace {

// Each tail group three fifths as long as the one before. A group of the tail arrives at the
// decoder's pace and is encoded at the encoder's, so the best ratio is one less the share of
// the two paces: about 0.6 with four contexts on 16 processors, less on fewer. Measured on
// 12 processors, the tail after the last decoded picture took 16 ms instead of 24 on the 1080p
// test pattern and 15 instead of 19 on grainy 1080p (medians of 7 and 5), for the same picture.
constexpr std::int64_t kShorter = 3;
constexpr std::int64_t kLonger = 5;

// Where each of `pieces` groups of [start, end) starts, each kShorter/kLonger of the one before.
std::vector<std::int64_t> pieceStarts(std::int64_t start, std::int64_t end, int pieces) {
    std::vector<std::int64_t> weights;
    std::int64_t total = 0;
    for (int piece = 0; piece < pieces; ++piece) {
        std::int64_t weight = 1;
        for (int step = 0; step < pieces - 1; ++step) {
            weight *= step < piece ? kShorter : kLonger;
        }
        weights.push_back(weight);
        total += weight;
    }
    std::vector<std::int64_t> starts;
    std::int64_t before = 0;
    for (const std::int64_t weight : weights) {
        starts.push_back(start + (end - start) * before / total);
        before += weight;
    }
    return starts;
}

} // namespace

KeyFrameGroups::KeyFrameGroups(std::int64_t interval, std::int64_t ticks, int contexts)
    : m_interval(std::max<std::int64_t>(1, interval)), m_contexts(std::max(1, contexts)) {
    // The tail starts where a whole group would: cutting one short for it would cost a key frame
    // that shortens nothing.
    const std::int64_t tailStart =
        ticks > m_interval ? (ticks - m_interval) / m_interval * m_interval : 0;
    // With groups before it, the context of the last whole one is still busy with it when the
    // tail comes: the tail goes to the others, one group each.
    const bool groupsBefore = tailStart > 0;
    const int pieces = groupsBefore ? m_contexts - 1 : m_contexts;
    if (ticks <= 0 || pieces < 2) {
        return; // one context has the tail either way
    }
    m_tailStart = tailStart;
    m_tailEnd = ticks;
    m_pieceStarts = pieceStarts(m_tailStart, m_tailEnd, pieces);
    m_tailFirstContext =
        groupsBefore ? static_cast<int>((m_tailStart / m_interval) % m_contexts) : 0;
}

KeyFrameGroups::Group KeyFrameGroups::groupOf(std::int64_t tick) const {
    if (tick < m_tailStart) {
        return {tick / m_interval * m_interval, tick / m_interval};
    }
    if (tick < m_tailEnd) {
        // The last piece starting at or before the tick: a piece too short to hold a tick
        // starts where the next one does and has none.
        const auto after = std::upper_bound(m_pieceStarts.begin(), m_pieceStarts.end(), tick);
        return {*(after - 1), after - m_pieceStarts.begin() - 1};
    }
    // A stream longer than expected goes on in whole groups.
    const std::int64_t index = (tick - m_tailEnd) / m_interval;
    return {m_tailEnd + index * m_interval, index};
}

bool KeyFrameGroups::startsGroup(std::int64_t tick) const {
    return groupOf(tick).start == tick;
}

int KeyFrameGroups::context(std::int64_t tick) const {
    const Group group = groupOf(tick);
    const std::int64_t first = tick < m_tailStart || tick >= m_tailEnd ? 0 : m_tailFirstContext;
    return static_cast<int>((first + group.index) % m_contexts);
}

} // namespace veltrano::platform::engine
