// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What passes between the stages of an export: the source's items, placed on the output's
// time, and the bounded queues that carry them from one thread to the next.
#pragma once

#include <cstdint>

#include "platform/engine/BoundedQueue.h"
#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

// The output ticks one picture fills: it is encoded once, the ticks after the first repeat it.
struct GridSpan {
    std::int64_t firstTick = 0;
    std::int64_t tickCount = 0;
};

struct SourceItem {
    enum class Kind { Video, Audio, End };

    Kind kind = Kind::End;
    FramePtr frame; // Video: the decoded picture; Audio: 16-bit interleaved samples
    GridSpan span;  // Video: the ticks the picture fills (encoded once; the others repeat it)
    std::int64_t samplePosition = 0; // Audio: the block's first sample on the output
    std::int64_t startTime = 0;      // microseconds of the output where this item starts
    std::int64_t reachedTime = 0;    // microseconds of the output this item completes
    EngineError error;               // End: why reading stopped early, if it did
};

using SourceQueue = BoundedQueue<SourceItem>;

} // namespace veltrano::platform::engine
