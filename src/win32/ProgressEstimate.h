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

    // The first report starts the clock; the percentage then is the work done before it.
    void report(int percent, Clock::time_point now);

    std::chrono::seconds spent() const;
    // Nothing until a few seconds and a few percent have passed: a guess from less would
    // jump about.
    std::optional<std::chrono::seconds> left() const;

private:
    std::optional<Clock::time_point> m_start;
    Clock::time_point m_now;
    int m_firstPercent = 0;
    int m_percent = 0;
};

// "0:07", "12:30", "1:02:03".
std::string formatDuration(std::chrono::seconds duration);

} // namespace veltrano::win32
