// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/run/ProgressReporter.h"

#include <algorithm>

#include "platform/FixedPoint.h"
#include "platform/engine/run/Interruption.h"

namespace veltrano::platform::engine {
namespace {

constexpr Fixed kOne = 0x10000;
constexpr Fixed kStep = kOne / 100;
constexpr auto kInterval = std::chrono::milliseconds(100);

} // namespace

ProgressReporter::ProgressReporter(ProgressTarget target, Movie movie)
    : m_target(target), m_movie(movie) {}

bool ProgressReporter::call(short message, Fixed fraction) {
    if (m_target.procedure == nullptr) {
        return false;
    }
    return m_target.procedure(m_movie, message, progressOpExportMovie, fraction, m_target.refcon) !=
           0;
}

bool ProgressReporter::stopRequested() const {
    // A signal that ends the process stops the export as the procedure's own cancel would.
    return interruptingSignal() != 0;
}

bool ProgressReporter::open() {
    // The first 1 % is reported at once; the interval counts between reports.
    m_reportedAt = std::chrono::steady_clock::now() - kInterval;
    return stopRequested() || call(movieProgressOpen, 0);
}

bool ProgressReporter::update(double fraction) {
    // Below 1.0: the exact 1.0 is kept for the end.
    if (stopRequested()) {
        return true;
    }
    const Fixed value = std::clamp(toFixed(fraction), 0, kOne - 1);
    const auto now = std::chrono::steady_clock::now();
    // Both limits hold, so neither a quick export floods the caller nor a slow one repaints
    // for nothing.
    if (value < m_reported + kStep || now - m_reportedAt < kInterval) {
        return false;
    }
    m_reported = value;
    m_reportedAt = now;
    return call(movieProgressUpdatePercent, value);
}

bool ProgressReporter::complete() {
    m_reported = kOne;
    return stopRequested() || call(movieProgressUpdatePercent, kOne);
}

void ProgressReporter::close() {
    call(movieProgressClose, kOne);
}

} // namespace veltrano::platform::engine
