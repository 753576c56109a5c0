#include "app/RunOutcome.h"

#include "app/NotConvertedNotice.h"

namespace {

std::string StderrLine(const std::string &path, const std::string &reason) {
    return path.empty() ? "veltrano: " + reason : "veltrano: " + path + ": " + reason;
}

} // namespace

RunOutcome DescribeRunOutcome(const veltrano::platform::MovieReport &report) {
    if (report.exportWritten)
        return {kExitConverted, {}, {}, report.writtenPath};
    if (!report.failureReason.empty())
        return {kExitNotConverted,
                StderrLine(report.failedPath, report.failureReason),
                DescribeNotConverted(report),
                {}};
    // A file was named yet nothing failed and nothing was written: still a failure, never a
    // silence that looks like success.
    if (report.fileNamed)
        return {kExitNotConverted,
                StderrLine(report.namedPath, "the movie was not converted"),
                DescribeNotConverted(report),
                {}};
    // Nothing was asked of the platform: the person closed the window or chose no file. The
    // window stays silent then, so this line is the only word the user gets.
    return {kExitNotConverted, "veltrano: no movie was converted", {}, {}};
}

std::string DescribeStartUpFailure(const veltrano::platform::MovieReport &report,
                                   const char *fallback) {
    return StderrLine({}, report.failureReason.empty() ? fallback : report.failureReason);
}
