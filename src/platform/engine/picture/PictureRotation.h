// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The display rotation of portrait phone clips, done on the scaled picture (the smaller one).
#pragma once

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/picture/PicturePool.h"

namespace veltrano::platform::engine {

// A new picture from `pool` (of the turned size): `picture` (4:2:0 planar, even sides) turned
// clockwise by 90, 180 or 270 degrees; nullptr with `error` set when out of memory.
FramePtr rotatePicture(const AVFrame &picture, int rotation, PicturePool &pool, EngineError &error);

} // namespace veltrano::platform::engine
