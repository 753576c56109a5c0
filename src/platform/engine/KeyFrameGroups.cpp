#include "platform/engine/KeyFrameGroups.h"

#include <algorithm>

namespace veltrano::platform::engine {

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
    m_piece = (m_tailEnd - m_tailStart + pieces - 1) / pieces;
    m_tailFirstContext =
        groupsBefore ? static_cast<int>((m_tailStart / m_interval) % m_contexts) : 0;
}

KeyFrameGroups::Group KeyFrameGroups::groupOf(std::int64_t tick) const {
    if (tick < m_tailStart) {
        return {tick / m_interval * m_interval, tick / m_interval};
    }
    if (tick < m_tailEnd) {
        const std::int64_t index = (tick - m_tailStart) / m_piece;
        return {m_tailStart + index * m_piece, index};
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
