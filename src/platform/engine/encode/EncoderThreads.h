// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The video encoder's share of an export's threads.
#pragma once

#include <cstdint>

namespace veltrano::platform::engine {

// The most the scaled pictures waiting for their encoder contexts may take: two thirds of a
// group of 960x540 (a whole group was no faster, and held more).
inline constexpr std::int64_t kWaitingPictureBytes = 32L << 20;

struct EncoderThreads {
    int contexts = 1; // each on a worker thread of its own when there are several
    // Slices the one context encodes on threads of their own, for pictures too large to wait
    // for several contexts.
    int sliceThreads = 1;
    int scalerThreads = 1; // for each context's scaler
};

} // namespace veltrano::platform::engine
