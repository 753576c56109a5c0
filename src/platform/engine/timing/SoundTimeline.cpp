// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/timing/SoundTimeline.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

namespace veltrano::platform::engine {

// Counts the output's sound in samples, up to an end fixed here from the export's length.
// gapBefore only measures the missing silence; the position moves in take alone, so silence must
// be passed through take before the block that follows it.
SoundTimeline::SoundTimeline(int sampleRate, std::int64_t length)
    : m_sampleRate(sampleRate), m_endPosition(av_rescale(length, sampleRate, AV_TIME_BASE)) {}

std::int64_t SoundTimeline::gapBefore(std::int64_t time) const {
    if (time == AV_NOPTS_VALUE) {
        return 0;
    }
    // Smaller differences are rounding in the source's timestamps, not missing sound.
    const std::int64_t tolerance = m_sampleRate / 50;
    const std::int64_t wanted =
        std::min(av_rescale(time, m_sampleRate, AV_TIME_BASE), m_endPosition);
    // At 48000 Hz the tolerance is 960 samples: a gap of 960 gives 0, one of 961 is returned
    // whole. A block that starts before the position also gives 0.
    return wanted - m_position > tolerance ? wanted - m_position : 0;
}

std::int64_t SoundTimeline::take(std::int64_t samples) {
    const std::int64_t fitting = std::clamp<std::int64_t>(m_endPosition - m_position, 0, samples);
    m_position += fitting;
    return fitting;
}

std::int64_t SoundTimeline::timeOf(std::int64_t position) const {
    return av_rescale(position, AV_TIME_BASE, m_sampleRate);
}

} // namespace veltrano::platform::engine
