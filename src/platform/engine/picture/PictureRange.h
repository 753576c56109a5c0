// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The full range of 8-bit values ("JPEG" range, as many phones record) mapped onto the video
// range the encoder takes: luma 0-255 onto 16-235, chroma 0-255 onto 16-240 around 128.
#pragma once

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

// Maps the 4:2:0 planar `picture` in place and marks it as in the video range.
void mapToVideoRange(AVFrame &picture);

} // namespace veltrano::platform::engine
