// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The video encoder's share of an export's threads.
#pragma once

namespace veltrano::platform::engine {

struct EncoderThreads {
    int contexts = 1;      // each on a worker thread of its own when there are several
    int scalerThreads = 1; // for each context's scaler
};

} // namespace veltrano::platform::engine
