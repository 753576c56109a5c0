// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sound packets the decoder cannot read, wholly or in part, convert as pictures do: silence of
// what they lack stands in their place, the sound keeps its length, and a person is told.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "platform/MovieReport.h"

namespace {

using namespace veltrano::platform;
using namespace veltrano::platform::test;
using namespace veltrano::test;

// In a mono AAC stream this byte starts an element for a channel the stream has not (LFE 0),
// which the decoder refuses.
constexpr char kRefusedElement = 0x60;
constexpr int kAacFrameSamples = 1024;

std::vector<StoredPacket> packetsOf(const std::string &path, bool video) {
    std::vector<StoredPacket> packets;
    for (const StoredPacket &packet : storedPackets(path)) {
        if (packet.video == video && packet.position >= 0)
            packets.push_back(packet);
    }
    return packets;
}

void overwrite(std::string &bytes, const StoredPacket &packet, const std::string &with) {
    bytes.replace(static_cast<std::size_t>(packet.position), with.size(), with);
}

// Damages two sound packets in the middle of the clip: one the decoder refuses whole, and one
// holding a whole frame (the shortest packet's) before bytes it cannot read. With `pictures`,
// three pictures lose all but their start codes too. Answers where the packet refused whole lies,
// in seconds.
double damage(const std::string &path, bool pictures) {
    std::string bytes = readBytes(path).value_or("");
    const std::vector<StoredPacket> sound = packetsOf(path, false);
    const StoredPacket &shortest = *std::min_element(
        sound.begin(), sound.end(), [](const auto &a, const auto &b) { return a.size < b.size; });
    const StoredPacket &refused = sound[sound.size() / 3];
    const StoredPacket &readInPart = sound[2 * sound.size() / 3];
    const std::string frame = bytes.substr(static_cast<std::size_t>(shortest.position),
                                           static_cast<std::size_t>(shortest.size));
    overwrite(bytes, refused, std::string(static_cast<std::size_t>(refused.size), kRefusedElement));
    overwrite(bytes, readInPart,
              frame + std::string(static_cast<std::size_t>(readInPart.size - shortest.size),
                                  kRefusedElement));
    if (pictures) {
        const std::vector<StoredPacket> video = packetsOf(path, true);
        for (const std::size_t index : {video.size() / 4, video.size() / 2, video.size() / 2 + 1}) {
            const StoredPacket &picture = video[index];
            overwrite(bytes, StoredPacket{true, 0, false, picture.position + 4, 0},
                      std::string(static_cast<std::size_t>(picture.size - 4), '\x55'));
        }
    }
    writeBytes(path, bytes);
    return refused.seconds;
}

// The longest run of silent samples: where it starts and how long it is.
std::pair<std::size_t, std::size_t> longestSilence(const std::vector<std::int16_t> &samples) {
    std::pair<std::size_t, std::size_t> longest{0, 0};
    for (std::size_t at = 0; at < samples.size();) {
        std::size_t end = at;
        while (end < samples.size() && samples[end] == 0)
            ++end;
        if (end - at > longest.second)
            longest = {at, end - at};
        at = end + 1;
    }
    return longest;
}

bool warned(const std::string &part) {
    const auto warnings = currentMovieReport().warnings;
    return std::any_of(warnings.begin(), warnings.end(), [&](const MovieWarning &w) {
        return w.text.find(part) != std::string::npos;
    });
}

class DamagedSound : public testing::TestWithParam<bool> {};

TEST_P(DamagedSound, IsSilenceOfItsLengthWithAWarningAndTheRestConverts) {
    const bool pictures = GetParam();
    ScratchFolder folder;
    veltrano::clipgen::ClipSpec spec;
    spec.seconds = 4.0;
    const std::string whole = makeClip(folder.file("whole.3gp"), spec);
    const std::string damaged = makeClip(folder.file("damaged.3gp"), spec);
    ASSERT_FALSE(whole.empty() || damaged.empty());
    const double refusedAt = damage(damaged, pictures);

    ASSERT_EQ(convertMovie(whole, whole + ".AVI", 0, 0).exportError, noErr);
    resetMovieReport();
    ASSERT_EQ(convertMovie(damaged, damaged + ".AVI", 0, 0).exportError, noErr)
        << currentMovieReport().failureReason;

    EXPECT_TRUE(warned("the movie is damaged: 2 pieces of the sound could not be read, and 46 ms "
                       "of silence stand in their place"));
    EXPECT_EQ(warned("pictures could not be read"), pictures);
    const std::vector<std::int16_t> reference = pcmSamples(whole + ".AVI");
    const std::vector<std::int16_t> samples = pcmSamples(damaged + ".AVI");
    EXPECT_EQ(samples.size(), reference.size()) << "the sound keeps its length";
    EXPECT_LT(longestSilence(reference).second, 64u) << "the tone has no silence of its own";
    const auto [start, length] = longestSilence(samples);
    // A sample of the tone beside it may round to silence too.
    EXPECT_NEAR(static_cast<double>(length), kAacFrameSamples, 4);
    EXPECT_NEAR(static_cast<double>(start) / spec.sampleRate, refusedAt, 0.1);
    // A picture that decodes to nothing is held in its slot, so the video keeps its length.
    const StreamFacts damagedVideo = readMovie(damaged + ".AVI").video;
    const StreamFacts wholeVideo = readMovie(whole + ".AVI").video;
    ASSERT_GT(wholeVideo.seconds, 3.5);
    EXPECT_NEAR(damagedVideo.seconds, wholeVideo.seconds, 0.5 / wholeVideo.frameRate);
    EXPECT_EQ(damagedVideo.frameRate, wholeVideo.frameRate);
}

INSTANTIATE_TEST_SUITE_P(Alone, DamagedSound, testing::Values(false),
                         [](const auto &) { return std::string("SoundOnly"); });
INSTANTIATE_TEST_SUITE_P(WithPictures, DamagedSound, testing::Values(true),
                         [](const auto &) { return std::string("SoundAndPictures"); });

} // namespace
