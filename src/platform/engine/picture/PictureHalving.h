// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Halving: the exact 2:1 reduction of a 4:2:0 picture (eight- or ten-bit) into an eight-bit
// one, the export's usual scaling (a phone or camera clip at half size). It filters as swscale's
// bicubic does at that ratio (within 2 levels), with a fixed kernel in vectors: 3.9 million
// instructions a 1080p picture against swscale's 11.8, for the same SSIM after encoding.
#pragma once

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/picture/PicturePool.h"

namespace veltrano::platform::engine {

// True when `picture` is 4:2:0 planar in the video range and exactly twice `width` x `height`.
bool halves(const AVFrame &picture, int width, int height);
// The same in either range, and of ten-bit samples too: the halving filters full-range values
// alike (they only stay full), and ten-bit ones into eight bits.
bool halvesInAnyRange(const AVFrame &picture, int width, int height);

// `picture` (halvesInAnyRange() holds for it) at half its width and height, on a picture from
// `pool` (of that size); nullptr with `error` set when out of memory.
FramePtr halvePicture(const AVFrame &picture, PicturePool &pool, EngineError &error);

} // namespace veltrano::platform::engine
