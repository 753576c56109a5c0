// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Limits the process runs into: stderr that nobody reads any more, a file size limit, and a
// process that may start only a few threads. None may kill the program silently or hang it.
#include <gtest/gtest.h>

#include "faults/Checks.h"
#include "faults/FaultRuns.h"

namespace veltrano::faults {
namespace {

using namespace veltrano::test;

class Limit : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(makeClip(m_source, smallClip()).empty()); }

    ScratchFolder m_scratch;
    std::string m_work = m_scratch.subfolder("work");
    std::string m_source = m_work + "/clip.3gp";
    std::string m_output = m_source + ".AVI";
};

// `veltrano clip 2>&1 | head -1`: the progress lines go nowhere, the conversion goes on.
TEST_F(Limit, StderrWithoutAReaderOnlyStopsTheProgressLines) {
    RunOptions options = conversion(m_scratch);
    options.stderrUnread = true;
    const RunResult outcome = runProgram(programPath(), {m_source}, options);
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << describe(outcome);
    EXPECT_EQ(aviProblem(m_output), "");
}

// `ulimit -f`: the export fails with a reason and leaves no part of a file.
TEST_F(Limit, FileSizeLimitFailsTheExportWithAReason) {
    RunOptions options = conversion(m_scratch);
    options.fileSizeLimit = 64 * 1024;
    const RunResult outcome = runProgram(programPath(), {m_source}, options);
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << describe(outcome);
    EXPECT_NE(outcome.standardError.find(m_output + ": the output file would be larger than the "
                                                    "file system of its folder or the file size "
                                                    "limit allows (File too large)"),
              std::string::npos)
        << outcome.standardError;
    EXPECT_EQ(folderEntries(m_work), std::vector<std::string>{"clip.3gp"});
}

// FFmpeg built without libxvid: the start-up check names what is missing and the program ends
// on the abort path, before any window or file.
TEST_F(Limit, LibrariesWithoutTheXvidEncoderEndTheStartWithTheReason) {
    RunOptions options = conversion(m_scratch);
    preloadSystemShim(options, {{"VELTRANO_SHIM_NO_XVID_ENCODER", "1"}});
    const RunResult outcome = runProgram(programPath(), {m_source}, options);
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 3) << describe(outcome);
    EXPECT_NE(outcome.standardError.find("the Xvid MPEG-4 encoder (libxvid)"), std::string::npos)
        << outcome.standardError;
    EXPECT_EQ(folderEntries(m_work), std::vector<std::string>{"clip.3gp"});
}

enum class Picture { Small, Large };

class ThreadLimit : public Limit, public testing::WithParamInterface<std::tuple<Picture, int>> {};

// However few threads may start (the export's own, the codecs', the toolkit's), the run ends:
// converted, or with a reason and nothing written. A large picture wants codec threads.
TEST_P(ThreadLimit, EndsTheRunWithAReasonOrTheOutput) {
    const auto [picture, allowed] = GetParam();
    if (picture == Picture::Large) {
        clipgen::ClipSpec spec = smallClip();
        spec.video = clipgen::VideoCodec::H264;
        spec.width = 1280;
        spec.height = 720;
        ASSERT_FALSE(makeClip(m_source, spec).empty());
        writeBytes(m_scratch.settingsFile(), "[EXPORT_SIZE]\nSIZE_INDEX=1\n");
    }
    RunOptions options = conversion(m_scratch);
    preloadSystemShim(options, {{"VELTRANO_SHIM_THREADS_ALLOWED", std::to_string(allowed)}});
    options.timeoutSeconds = 60;
    const RunResult outcome = runProgram(programPath(), {m_source}, options);
    ASSERT_FALSE(outcome.timedOut) << "the program hung without threads";
    ASSERT_TRUE(outcome.exited) << describe(outcome);
    if (outcome.exitCode == 0) {
        EXPECT_EQ(aviProblem(m_output), "");
        return;
    }
    EXPECT_EQ(outcome.exitCode, 1) << describe(outcome);
    EXPECT_NE(outcome.standardError.find("thread"), std::string::npos) << outcome.standardError;
    EXPECT_EQ(folderEntries(m_work), std::vector<std::string>{"clip.3gp"});
}

INSTANTIATE_TEST_SUITE_P(Allowed, ThreadLimit,
                         testing::Combine(testing::Values(Picture::Small, Picture::Large),
                                          testing::Values(0, 1, 2, 3, 5, 8)),
                         [](const testing::TestParamInfo<std::tuple<Picture, int>> &param) {
                             return std::string(std::get<0>(param.param) == Picture::Small
                                                    ? "Small"
                                                    : "Large") +
                                    std::to_string(std::get<1>(param.param));
                         });

} // namespace
} // namespace veltrano::faults
