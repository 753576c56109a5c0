// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The saved movie inputs, replayed through the movie fuzzer's checks. The hand-made seeds also
// say whether they are movies and export: a platform that refused every file would keep every
// invariant.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "fuzz/CorpusFiles.h"
#include "fuzz/MovieExportCheck.h"

namespace veltrano::fuzz {
namespace {

struct Expected {
    bool opened;
    bool exported;
};

// Inputs the fuzzer found are named by their hash and carry no expectation. The truncated seed
// holds its index first: what it holds converts.
const std::map<std::string, Expected> kSeeds = {
    {"h263_amr.3gp", {true, true}},         {"mpeg4_aac.mp4", {true, true}},
    {"h264_rotated.3g2", {true, true}},     {"vfr_anamorphic.amc", {true, true}},
    {"audio_only.3gp", {true, true}},       {"truncated.3gp", {true, true}},
    {"index_first.mp4", {true, true}},      {"longer_than_export.3gp", {true, true}},
    {"pcm_audio.mkv", {true, true}},        {"mjpeg.avi", {true, true}},
    {"trackless.mp4", {false, false}},      {"not_a_movie.avi", {false, false}},
    {"hls_playlist.3gp", {false, false}},   {"concat_list.3gp", {false, false}},
    {"external_media.mp4", {false, false}},
};

class MovieCorpus : public testing::TestWithParam<std::string> {};

TEST_P(MovieCorpus, KeepsEveryInvariant) {
    const auto outcome = checkMovieExport(fileBytes(GetParam()));
    EXPECT_TRUE(outcome.violations.empty()) << joined(outcome.violations);
    const auto seed = kSeeds.find(std::filesystem::path(GetParam()).filename().string());
    if (seed != kSeeds.end()) {
        EXPECT_EQ(outcome.opened, seed->second.opened);
        EXPECT_EQ(outcome.exported, seed->second.exported);
    }
}

INSTANTIATE_TEST_SUITE_P(Saved, MovieCorpus, testing::ValuesIn(corpusFiles("movie")), caseName);

} // namespace
} // namespace veltrano::fuzz
