// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound's place on the output's timeline, which follows the sample count: gaps in the
// source's time become silence, and nothing passes the export's end.
#pragma once

#include <algorithm>
#include <cstdint>

namespace veltrano::platform::engine {

class SoundTimeline {
public:
    // `length`: microseconds the export covers.
    SoundTimeline(int sampleRate, std::int64_t length);

    // Silence needed before a block that starts at `time` (microseconds from the export's
    // start; AV_NOPTS_VALUE: right after the previous block) so the block lands in place.
    std::int64_t gapBefore(std::int64_t time) const;

    // Places `samples` at the current position: the number that fits before the end.
    std::int64_t take(std::int64_t samples);

    // Samples that still fit before the end.
    std::int64_t room() const { return std::max<std::int64_t>(m_endPosition - m_position, 0); }

    std::int64_t position() const { return m_position; }
    std::int64_t timeOf(std::int64_t position) const;

private:
    int m_sampleRate;
    std::int64_t m_endPosition;
    std::int64_t m_position = 0;
};

} // namespace veltrano::platform::engine
