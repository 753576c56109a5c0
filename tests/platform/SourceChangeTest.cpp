// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A source that changes while it is exported: a recording still being written converts what it
// held when it was opened, with a warning; one cut short while it is read fails, and the failure
// names the source, not the output.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "platform/MovieReport.h"

namespace {

using namespace veltrano::platform;
using namespace veltrano::platform::test;
using namespace veltrano::test;

struct SourceChange {
    const char *name;
    void (*apply)(const std::string &source); // at the export's first progress report
    OSErr exportError;
    const char *saidOfTheSource; // the warning or the failure's reason
};

struct ChangeAtFirstReport {
    const SourceChange *change;
    std::string source;
    bool done = false;
};

OSErr changeAtFirstReport(Movie, short message, short, Fixed, long refcon) {
    auto &state = *reinterpret_cast<ChangeAtFirstReport *>(refcon);
    if (message == movieProgressUpdatePercent && !state.done) {
        state.change->apply(state.source);
        state.done = true;
    }
    return noErr;
}

class ChangedSource : public testing::TestWithParam<SourceChange> {};

TEST_P(ChangedSource, IsSaidOfTheSource) {
    ScratchFolder folder;
    veltrano::clipgen::ClipSpec spec;
    spec.seconds = 10.0; // far more than the reading threads run ahead
    const std::string source = makeClip(folder.file("clip.3gp"), spec);
    ASSERT_FALSE(source.empty());
    ChangeAtFirstReport state{&GetParam(), source};
    resetMovieReport();
    const ExportResult result = convertMovie(source, source + ".AVI", 0, 0, &changeAtFirstReport,
                                             reinterpret_cast<long>(&state));
    ASSERT_TRUE(state.done);
    EXPECT_EQ(result.exportError, GetParam().exportError);
    const MovieReport report = currentMovieReport();
    if (GetParam().exportError == noErr) {
        ASSERT_EQ(report.warnings.size(), 1u);
        EXPECT_EQ(report.warnings[0].path, source);
        EXPECT_NE(report.warnings[0].text.find(GetParam().saidOfTheSource), std::string::npos)
            << report.warnings[0].text;
        EXPECT_EQ(readMovie(source + ".AVI").video.frames, 150);
    } else {
        EXPECT_EQ(report.failedPath, source);
        EXPECT_NE(report.failureReason.find(GetParam().saidOfTheSource), std::string::npos)
            << report.failureReason;
        EXPECT_FALSE(std::filesystem::exists(source + ".AVI"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedSource,
    testing::Values(SourceChange{"Grows",
                                 [](const std::string &source) {
                                     std::ofstream(source, std::ios::binary | std::ios::app)
                                         << std::string(64 * 1024, '\x5a');
                                 },
                                 noErr, "the movie file changed during the conversion"},
                    SourceChange{"IsCutShort",
                                 [](const std::string &source) {
                                     ::truncate(source.c_str(),
                                                static_cast<off_t>(
                                                    std::filesystem::file_size(source) / 2));
                                 },
                                 eofErr, "cut short"}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

} // namespace
