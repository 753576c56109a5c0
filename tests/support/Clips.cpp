#include "support/Clips.h"

#include <gtest/gtest.h>

namespace veltrano::test {

std::string makeClip(const std::string &path, const clipgen::ClipSpec &spec) {
    const clipgen::ClipResult result = clipgen::makeClip(spec, path);
    if (!result.ok) {
        ADD_FAILURE() << "clipgen " << path << ": " << result.error;
        return {};
    }
    return path;
}

} // namespace veltrano::test
