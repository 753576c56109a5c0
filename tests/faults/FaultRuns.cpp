#include "faults/FaultRuns.h"

namespace veltrano::faults {

using namespace veltrano::test;

RunOptions conversion(const ScratchFolder &scratch, std::optional<uid_t> user) {
    RunOptions options = headless(scratch.settingsHome());
    options.user = user;
    return options;
}

RunResult convert(const ScratchFolder &scratch, const std::string &source,
                  std::optional<uid_t> user) {
    return runProgram(programPath(), {source}, conversion(scratch, user));
}

clipgen::ClipSpec smallClip() {
    clipgen::ClipSpec spec;
    spec.video = clipgen::VideoCodec::Mpeg4;
    spec.audio = clipgen::AudioCodec::Aac;
    spec.seconds = 3;
    return spec;
}

clipgen::ClipSpec longClip() {
    clipgen::ClipSpec spec = smallClip();
    spec.seconds = 10;
    return spec;
}

std::string bigPictureSettings() {
    return "[EXPORT_SIZE]\nSIZE_INDEX=0\nX=1280\nY=960\n";
}

} // namespace veltrano::faults
