// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PicturePool.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/macros.h>
}

namespace veltrano::platform::engine {
namespace {

constexpr AVPixelFormat kFormat = AV_PIX_FMT_YUV420P;
// As av_frame_get_buffer lays pictures out: the height rounded up to 32 lines, and room past the
// last plane for the vector code that reads a little beyond it.
constexpr int kHeightAlignment = 32;
constexpr int kTrailingPadding = AV_INPUT_BUFFER_PADDING_SIZE;

} // namespace

PicturePool::PicturePool(int width, int height)
    : m_width(width), m_height(height), m_paddedHeight(FFALIGN(height, kHeightAlignment)),
      m_alignment(static_cast<int>(av_cpu_max_align())) {
    const int size = av_image_get_buffer_size(kFormat, m_width, m_paddedHeight, m_alignment);
    if (size <= 0) {
        m_error = engineError(paramErr, "no picture can be " + sizeText());
    } else {
        m_pool = av_buffer_pool_init2(static_cast<std::size_t>(size) + kTrailingPadding, this,
                                      &PicturePool::allocate, nullptr);
    }
}

PicturePool::~PicturePool() {
    av_buffer_pool_uninit(&m_pool);
}

// Only ever called from picture(), while the pool's owner lives.
AVBufferRef *PicturePool::allocate(void *opaque, std::size_t size) {
    AVBufferRef *buffer = av_buffer_alloc(size);
    if (buffer) {
        ++static_cast<PicturePool *>(opaque)->m_made;
    }
    return buffer;
}

std::string PicturePool::sizeText() const {
    return std::to_string(m_width) + "x" + std::to_string(m_height);
}

FramePtr PicturePool::picture(EngineError &error) {
    if (m_error.failed()) {
        error = m_error;
        return nullptr;
    }
    FramePtr picture = m_pool ? makeFrame() : nullptr;
    if (picture) {
        picture->buf[0] = av_buffer_pool_get(m_pool);
    }
    if (!picture || !picture->buf[0]) {
        error = engineError(memFullErr, "out of memory for a picture of " + sizeText());
        return nullptr;
    }
    picture->width = m_width;
    picture->height = m_height;
    picture->format = kFormat;
    picture->color_range = AVCOL_RANGE_MPEG;
    av_image_fill_arrays(picture->data, picture->linesize, picture->buf[0]->data, kFormat, m_width,
                         m_paddedHeight, m_alignment);
    return picture;
}

} // namespace veltrano::platform::engine
