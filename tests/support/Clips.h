// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Clips of the fixture maker for tests.
//
//     const std::string clip = makeClip(scratch.file("clip.3gp"), spec);
//     ASSERT_FALSE(clip.empty());
#pragma once

#include <string>

#include "clipgen/ClipGen.h"
#include "support/MovieReader.h"

namespace veltrano::test {

// Makes the clip at `path` and returns the path; fails the calling test and returns an empty
// path when the fixture maker cannot.
std::string makeClip(const std::string &path, const clipgen::ClipSpec &spec);

// The frame number the fixture maker drew at the top left of a picture of a clip made at
// `clipWidth` x `clipHeight` (the picture may be scaled, not turned), or -1 when it cannot be read.
int drawnFrameNumber(const Picture &picture, int clipWidth, int clipHeight);

// Zeroes the middle third of a clip's bytes, as a bad card sector does: the demuxer still finds
// every sample, but their data is gone.
void damageTheMiddle(const std::string &path);

} // namespace veltrano::test
