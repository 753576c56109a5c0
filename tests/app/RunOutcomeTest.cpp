// The process outcome: exit status and the one stderr line, from what the platform recorded.
#include "app/RunOutcome.h"

#include <gtest/gtest.h>

namespace {

using veltrano::platform::MovieReport;

TEST(DescribeRunOutcome, WrittenExportIsSuccessWithoutALine) {
    const RunOutcome outcome = DescribeRunOutcome({true, "", ""});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.message, "");
}

TEST(DescribeRunOutcome, WrittenExportWinsOverAnEarlierFailure) {
    EXPECT_EQ(DescribeRunOutcome({true, "/a.3gp", "not a movie"}).exitCode, 0);
}

TEST(DescribeRunOutcome, FailureNamesPathAndReason) {
    const RunOutcome outcome =
        DescribeRunOutcome({false, "/clips/a.3gp", "not a movie the platform can open"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.message, "veltrano: /clips/a.3gp: not a movie the platform can open");
}

TEST(DescribeRunOutcome, FailureWithoutPathGivesTheReasonAlone) {
    const RunOutcome outcome = DescribeRunOutcome({false, "", "no movie exporter"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.message, "veltrano: no movie exporter");
}

TEST(DescribeRunOutcome, NothingRecordedMeansNothingWasConverted) {
    const RunOutcome outcome = DescribeRunOutcome(MovieReport{});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.message, "veltrano: no movie was converted");
}

} // namespace
