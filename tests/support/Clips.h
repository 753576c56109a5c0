// Clips of the fixture maker for tests.
//
//     const std::string clip = makeClip(scratch.file("clip.3gp"), spec);
//     ASSERT_FALSE(clip.empty());
#pragma once

#include <string>

#include "clipgen/ClipGen.h"

namespace veltrano::test {

// Makes the clip at `path` and returns the path; fails the calling test and returns an empty
// path when the fixture maker cannot.
std::string makeClip(const std::string &path, const clipgen::ClipSpec &spec);

} // namespace veltrano::test
