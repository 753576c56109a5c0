// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RunOutcome.h"

#include "app/NotConvertedNotice.h"
#include "platform/PrintableText.h"

namespace {

using veltrano::platform::escapeControlCharacters;
using veltrano::platform::MovieReport;

// One line whatever the path holds: its control characters are escaped.
std::string StderrLine(const std::string &path, const std::string &reason) {
    const std::string text = escapeControlCharacters(reason);
    return path.empty() ? "veltrano: " + text
                        : "veltrano: " + escapeControlCharacters(path) + ": " + text;
}

void AppendLine(std::string &text, const std::string &line) {
    if (line.empty())
        return;
    if (!text.empty())
        text += "\n";
    text += line;
}

RunOutcome Outcome(int exitCode, std::string message, FileResult result) {
    RunOutcome outcome;
    outcome.exitCode = exitCode;
    outcome.message = std::move(message);
    outcome.result = result;
    return outcome;
}

RunOutcome Converted(const MovieReport &report) {
    RunOutcome outcome = Outcome(kExitConverted, {}, FileResult::Converted);
    outcome.written = escapeControlCharacters(report.writtenPath);
    if (!report.warnings.empty()) {
        outcome.result = FileResult::ConvertedWithWarnings;
        outcome.filePart = DescribeConvertedWithWarnings(report);
    }
    return outcome;
}

// A shell expects 128 plus the signal of a program that a signal stopped. The person sent it, or
// pressed Esc or the close box while the export ran: no message box tells them of their choice.
RunOutcome Stopped(const MovieReport &report) {
    return Outcome(report.interruptedBy != 0 ? 128 + report.interruptedBy : kExitNotConverted,
                   StderrLine(report.failedPath, report.failureReason), FileResult::Stopped);
}

RunOutcome NotConverted(const MovieReport &report, const std::string &line) {
    RunOutcome outcome = Outcome(kExitNotConverted, line, FileResult::NotConverted);
    outcome.filePart = DescribeNotConverted(report);
    return outcome;
}

RunOutcome DescribeFile(const MovieReport &report) {
    if (report.exportWritten)
        return Converted(report);
    if (report.interruptedBy != 0 || report.failureCode == userCanceledErr)
        return Stopped(report);
    if (!report.failureReason.empty())
        return NotConverted(report, StderrLine(report.failedPath, report.failureReason));
    // A file was named yet nothing failed and nothing was written: still a failure, never a
    // silence that looks like success.
    if (report.fileNamed)
        return NotConverted(report, StderrLine(report.namedPath, "the movie was not converted"));
    // Nothing was asked of the platform: the person closed the window or chose no file. The
    // window stays silent then, so this line is the only word the user gets.
    return Outcome(kExitNotConverted, "veltrano: no movie was converted", FileResult::NothingAsked);
}

} // namespace

RunOutcome DescribeRunOutcome(const MovieReport &report) {
    RunOutcome outcome = DescribeFile(report);
    NoticeContents contents{1, outcome.exitCode == kExitConverted ? 1u : 0u, {}, {}};
    if (outcome.result == FileResult::NotConverted)
        contents.notConverted.push_back(outcome.filePart);
    if (outcome.result == FileResult::ConvertedWithWarnings)
        contents.convertedWithWarnings.push_back(outcome.filePart);
    outcome.notice = ComposeNotice(contents);
    outcome.noticeWarns = outcome.result == FileResult::ConvertedWithWarnings;
    return outcome;
}

RunOutcome CombineRunOutcomes(const std::vector<RunOutcome> &outcomes) {
    if (outcomes.empty())
        return DescribeRunOutcome({});
    RunOutcome combined = Outcome(kExitConverted, {}, FileResult::NothingAsked);
    NoticeContents contents{outcomes.size(), 0, {}, {}};
    int stoppedStatus = 0;
    for (const RunOutcome &outcome : outcomes) {
        if (outcome.exitCode != kExitConverted)
            combined.exitCode = kExitNotConverted;
        if (outcome.result == FileResult::Stopped)
            stoppedStatus = outcome.exitCode;
        AppendLine(combined.message, outcome.message);
        if (!outcome.written.empty())
            combined.written = outcome.written;
        if (outcome.exitCode == kExitConverted)
            ++contents.converted;
        if (outcome.result == FileResult::NotConverted)
            contents.notConverted.push_back(outcome.filePart);
        if (outcome.result == FileResult::ConvertedWithWarnings)
            contents.convertedWithWarnings.push_back(outcome.filePart);
    }
    // A stop ends the batch as it ends one conversion: a box would keep a process that was asked
    // to stop waiting for a person, and the lines on stderr still name every failure.
    if (stoppedStatus != 0) {
        combined.exitCode = stoppedStatus;
        return combined;
    }
    combined.notice = ComposeNotice(contents);
    combined.noticeWarns = contents.notConverted.empty() && !combined.notice.empty();
    return combined;
}

std::string DescribeStartUpFailure(const MovieReport &report, const char *fallback) {
    return StderrLine({}, report.failureReason.empty() ? fallback : report.failureReason);
}
