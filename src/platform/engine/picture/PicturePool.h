// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of one size whose buffers are used again: a large export makes a new picture for
// every frame and lets another thread drop it, and fresh buffers of that size, taken from one
// thread's heap and given back on another's, left the heaps ever more fragmented.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

extern "C" {
#include <libavutil/buffer.h>
}

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

class PicturePool {
public:
    // Pictures of `width` x `height`, 4:2:0 planar in the video range.
    PicturePool(int width, int height);
    // Pictures still out keep their buffers; the last one given back frees the rest.
    ~PicturePool();
    PicturePool(const PicturePool &) = delete;
    PicturePool &operator=(const PicturePool &) = delete;

    // A writable picture of the pool's size on a buffer nobody else holds, its lines aligned
    // as the scaler and the encoder want them; nullptr with memFullErr when out of memory (with
    // paramErr when no picture can have that size). Any
    // thread may take one, and any thread may drop it.
    FramePtr picture(EngineError &error);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // How many buffers the pool has ever allocated.
    std::size_t buffersMade() const { return m_made.load(); }

private:
    static AVBufferRef *allocate(void *opaque, std::size_t size);
    std::string sizeText() const;

    int m_width;
    int m_height;
    int m_paddedHeight;
    int m_alignment;
    EngineError m_error; // the size has no layout
    std::atomic<std::size_t> m_made{0};
    AVBufferPool *m_pool = nullptr;
};

} // namespace veltrano::platform::engine
