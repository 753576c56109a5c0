// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/timing/PictureSlots.h"

namespace veltrano::platform::engine {

// Spans wait in a queue whose front has number m_firstNumber: add appends at the back, and take
// drops from the front, raising that number by one per drop.
std::int64_t PictureSlots::add(const GridSpan &span) {
    m_spans.push_back(span);
    return m_firstNumber + static_cast<std::int64_t>(m_spans.size()) - 1;
}

std::optional<GridSpan> PictureSlots::take(std::int64_t number) {
    while (!m_spans.empty() && m_firstNumber < number) {
        m_spans.pop_front();
        ++m_firstNumber;
    }
    // Taking 5 when only 0 to 2 are recorded empties the queue, and the next add answers 3.
    if (m_spans.empty() || m_firstNumber != number) {
        return std::nullopt;
    }
    const GridSpan span = m_spans.front();
    m_spans.pop_front();
    ++m_firstNumber;
    return span;
}

} // namespace veltrano::platform::engine
