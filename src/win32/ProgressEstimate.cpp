// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/ProgressEstimate.h"

#include <cstdio>

namespace veltrano::win32 {
namespace {

// Judges time spent and time left from reported percentages. report keeps the first mark, the
// first one whose percentage differs from it, and the latest. spent runs from the first mark to
// the latest, left extends the pace seen since the second; neither advances between reports.
constexpr std::chrono::seconds kLeastTimeForAGuess{2};
constexpr int kLeastPercentForAGuess = 2;

} // namespace

void ProgressEstimate::report(int percent, Clock::time_point now) {
    m_last = {now, percent};
    if (!m_first) {
        m_first = m_last;
    } else if (!m_paceFrom && percent != m_first->percent) {
        m_paceFrom = m_last;
    }
}

std::chrono::seconds ProgressEstimate::spent() const {
    return m_first ? std::chrono::duration_cast<std::chrono::seconds>(m_last.time - m_first->time)
                   : std::chrono::seconds(0);
}

std::optional<std::chrono::seconds> ProgressEstimate::left() const {
    if (!m_paceFrom) {
        return std::nullopt;
    }
    const int done = m_last.percent - m_paceFrom->percent;
    const auto elapsed = m_last.time - m_paceFrom->time;
    // A percentage that stood still or fell back also stops here, so the division below never
    // meets zero.
    if (done < kLeastPercentForAGuess || elapsed < kLeastTimeForAGuess) {
        return std::nullopt;
    }
    // From 10% at 5 s to 30% at 15 s, 10 s * 70 / 20 leaves 35 s.
    return std::chrono::ceil<std::chrono::seconds>(elapsed * (100 - m_last.percent) / done);
}

std::string formatDuration(std::chrono::seconds duration) {
    // Negative durations are shown as "0:00".
    const long long total = duration.count() < 0 ? 0 : duration.count();
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                      total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

} // namespace veltrano::win32
