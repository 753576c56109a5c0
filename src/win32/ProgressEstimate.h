// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The time a piece of work has taken and, once its pace can be judged, the time it still needs,
// from the percentages it reports.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace veltrano::win32 {

class ProgressEstimate {
public:
    using Clock = std::chrono::steady_clock;

    // The first report starts the clock.
    void report(int percent, Clock::time_point now);

    std::chrono::seconds spent() const;
    // The pace is judged from the first time the percentage moved, not from the first report: a
    // bar may stand still while work is set up, or jump to a floor it shows at the start.
    // Nothing until a few seconds and a few percent have passed since: a guess from less would
    // jump about.
    std::optional<std::chrono::seconds> left() const;

private:
    struct Mark {
        Clock::time_point time;
        int percent = 0;
    };

    std::optional<Mark> m_first;
    std::optional<Mark> m_paceFrom;
    Mark m_last;
};

// "0:07", "12:30", "1:02:03".
std::string formatDuration(std::chrono::seconds duration);

} // namespace veltrano::win32
