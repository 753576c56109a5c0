// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "faults/FaultRuns.h"

#include <cstdlib>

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

void preloadSystemShim(RunOptions &options, const std::map<std::string, std::string> &settings) {
    // This replaces an LD_PRELOAD already set in the options.
    options.environment["LD_PRELOAD"] = VELTRANO_SYSTEM_SHIM;
    // A sanitized program wants its runtime first; the shim only forwards to what follows it.
    const char *asan = std::getenv("ASAN_OPTIONS");
    // The caller's options stay in front, so "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0"; without any, the value just starts with a colon.
    options.environment["ASAN_OPTIONS"] =
        std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    // Applied last, so a setting named like one of the two variables above would override it.
    for (const auto &[name, value] : settings)
        options.environment[name] = value;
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
    // The interruption tests count on this length: 10 seconds at 15 frames a second make their
    // kSourceFrames of 150, so change both together.
    spec.seconds = 10;
    return spec;
}

std::string bigPictureSettings() {
    return "[EXPORT_SIZE]\nSIZE_INDEX=0\nX=1280\nY=960\n";
}

} // namespace veltrano::faults
