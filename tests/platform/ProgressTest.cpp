// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

namespace {

using veltrano::clipgen::ClipSpec;
using namespace veltrano::platform::test;
using namespace veltrano::test;

struct Call {
    Movie movie;
    short message;
    short operation;
    Fixed fraction;
    long refcon;
};

// Global because the callback is a plain function pointer and cannot capture; the test clears it
// before converting.
std::vector<Call> g_calls;

// Returning 0 (noErr) lets the export go on.
OSErr record(Movie movie, short message, short operation, Fixed fraction, long refcon) {
    g_calls.push_back({movie, message, operation, fraction, refcon});
    return 0;
}

TEST(ProgressTest, OpensReportsRisingFractionsEndsAtOneThenCompletes) {
    ScratchFolder folder;
    ClipSpec spec;
    spec.seconds = 6.0;
    const std::string source = makeClip(folder.file("clip.3gp"), spec);
    g_calls.clear();
    const ExportResult result = convertMovie(source, source + ".AVI", 88, 72, &record, 1234);
    ASSERT_EQ(result.exportError, noErr);

    // Guards the indexing below, at 1 and at size() - 2.
    ASSERT_GE(g_calls.size(), 3u);
    EXPECT_EQ(g_calls.front().message, movieProgressOpen);
    EXPECT_EQ(g_calls.back().message, movieProgressClose);
    // Fixed is 16.16, so 0x10000 is 1.0 and the limit is 6553, just under a tenth. With only three
    // calls this entry would also be the last update, which must equal 0x10000, so a passing run
    // has at least four.
    EXPECT_LT(g_calls[1].fraction, 0x10000 / 10) << "the first report comes early";
    const Call &last = g_calls[g_calls.size() - 2];
    EXPECT_EQ(last.message, movieProgressUpdatePercent);
    EXPECT_EQ(last.fraction, 0x10000);
    Fixed previous = 0;
    // Skips the open and close calls at the ends. Equal neighbours pass: the fraction may pause
    // but not fall.
    for (std::size_t index = 1; index + 1 < g_calls.size(); ++index) {
        EXPECT_EQ(g_calls[index].message, movieProgressUpdatePercent);
        EXPECT_GE(g_calls[index].fraction, previous);
        EXPECT_LE(g_calls[index].fraction, 0x10000);
        previous = g_calls[index].fraction;
    }
    for (const Call &call : g_calls) {
        EXPECT_EQ(call.refcon, 1234);
        EXPECT_EQ(call.operation, progressOpExportMovie);
        EXPECT_NE(call.movie, nullptr);
    }
}

} // namespace
