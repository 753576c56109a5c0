// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sound frames the decoder refuses (AMR silence descriptors and no-data frames) become silence of
// their own length in place, so the sound keeps its length and its sync: read on the decoded
// samples of the written file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

namespace {

using namespace veltrano::platform::test;
using namespace veltrano::test;
namespace clipgen = veltrano::clipgen;

constexpr int kFrameSamples = 160; // 20 ms at 8000 Hz
// The fixture maker writes, in every 25 frames, a silence descriptor at 7 and no-data frames at 8
// and 16; the others are speech.
constexpr int kCycle = 25;
bool refused(int frame) {
    const int slot = frame % kCycle;
    return slot == 7 || slot == 8 || slot == 16;
}

int loudest(const std::vector<std::int16_t> &samples, int frame) {
    const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(frame) * kFrameSamples;
    int peak = 0;
    for (auto it = begin; it != begin + kFrameSamples; ++it)
        peak = std::max(peak, std::abs(static_cast<int>(*it)));
    return peak;
}

TEST(RefusedSoundFrames, BecomeSilenceInPlaceAndTheSoundKeepsItsLength) {
    ScratchFolder folder;
    clipgen::ClipSpec spec;
    spec.video = clipgen::VideoCodec::H263;
    spec.audio = clipgen::AudioCodec::AmrNb;
    spec.seconds = 2.0;
    const std::string source = makeClip(folder.file("speech.3gp"), spec);
    ASSERT_FALSE(source.empty());
    const std::string output = folder.file("speech.3gp.AVI");
    const ExportResult result = convertMovie(source, output, 0, 0);
    ASSERT_EQ(result.exportError, noErr);

    const std::vector<std::int16_t> samples = pcmSamples(output);
    const int frames = static_cast<int>(spec.seconds * 50);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(frames * kFrameSamples))
        << "every 20 ms frame, refused or not, stands for its 160 samples";
    std::vector<int> silentFrames, expectedSilent;
    for (int frame = 0; frame < frames; ++frame) {
        if (loudest(samples, frame) == 0)
            silentFrames.push_back(frame);
        if (refused(frame))
            expectedSilent.push_back(frame);
    }
    // Speech sounds where it was spoken, silence stands exactly where the refused frames were.
    EXPECT_EQ(silentFrames, expectedSilent);
}

} // namespace
