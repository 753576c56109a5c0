#include "app/RunOutcome.h"

RunOutcome DescribeRunOutcome(const veltrano::platform::MovieReport &report) {
    if (report.exportWritten)
        return {kExitConverted, {}};
    if (!report.failedPath.empty())
        return {kExitNotConverted, "veltrano: " + report.failedPath + ": " + report.failureReason};
    if (!report.failureReason.empty())
        return {kExitNotConverted, "veltrano: " + report.failureReason};
    // The window stays silent on every failure, so this line is the only word the user gets when
    // the dialog was closed or no movie was chosen.
    return {kExitNotConverted, "veltrano: no movie was converted"};
}
