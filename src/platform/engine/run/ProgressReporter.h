// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The exporter's calls of the progress procedure, on the calling thread: the opening notice,
// progress as a non-decreasing fraction, at most once per 1 % and per 100 ms, exactly 1.0 last, and
// the completion notice. A non-zero answer asks to stop.
#pragma once

#include <chrono>

#include "platform/QuickTime.h"

namespace veltrano::platform::engine {

struct ProgressTarget {
    MovieProgressUPP procedure = nullptr;
    long refcon = 0;
};

class ProgressReporter {
public:
    ProgressReporter(ProgressTarget target, Movie movie);

    // Each answers true when the procedure asked to stop, or a signal did (see Interruption.h).
    bool open();
    bool update(double fraction);
    bool complete(); // the fraction 1.0
    void close();

private:
    bool call(short message, Fixed fraction);
    bool stopRequested() const;

    ProgressTarget m_target;
    Movie m_movie;
    Fixed m_reported = -1;
    std::chrono::steady_clock::time_point m_reportedAt;
};

} // namespace veltrano::platform::engine
