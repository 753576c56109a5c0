#include "win32/ProgressEstimate.h"

#include <cstdio>

namespace veltrano::win32 {
namespace {

constexpr std::chrono::seconds kLeastTimeForAGuess{2};
constexpr int kLeastPercentForAGuess = 2;

} // namespace

void ProgressEstimate::report(int percent, Clock::time_point now) {
    if (!m_start) {
        m_start = now;
        m_firstPercent = percent;
    }
    m_now = now;
    m_percent = percent;
}

std::chrono::seconds ProgressEstimate::spent() const {
    return m_start ? std::chrono::duration_cast<std::chrono::seconds>(m_now - *m_start)
                   : std::chrono::seconds(0);
}

std::optional<std::chrono::seconds> ProgressEstimate::left() const {
    const int done = m_percent - m_firstPercent;
    if (!m_start || done < kLeastPercentForAGuess || m_now - *m_start < kLeastTimeForAGuess)
        return std::nullopt;
    const auto elapsed = m_now - *m_start;
    const auto remaining = elapsed * (100 - m_percent) / done;
    return std::chrono::ceil<std::chrono::seconds>(remaining);
}

std::string formatDuration(std::chrono::seconds duration) {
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
