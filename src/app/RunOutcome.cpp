// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RunOutcome.h"

#include "app/NotConvertedNotice.h"
#include "platform/PrintableText.h"

namespace {

using veltrano::platform::escapeControlCharacters;

// One line whatever the path holds: its control characters are escaped.
std::string StderrLine(const std::string &path, const std::string &reason) {
    const std::string text = escapeControlCharacters(reason);
    return path.empty() ? "veltrano: " + text
                        : "veltrano: " + escapeControlCharacters(path) + ": " + text;
}

void AppendParagraph(std::string &text, const std::string &paragraph, const char *separator) {
    if (paragraph.empty())
        return;
    if (!text.empty())
        text += separator;
    text += paragraph;
}

} // namespace

RunOutcome DescribeRunOutcome(const veltrano::platform::MovieReport &report) {
    if (report.exportWritten)
        return {kExitConverted, {}, {}, escapeControlCharacters(report.writtenPath)};
    // A shell expects 128 plus the signal of a program that a signal stopped; the person sent
    // it, so no message box tells them.
    if (report.interruptedBy != 0)
        return {128 + report.interruptedBy,
                StderrLine(report.failedPath, report.failureReason),
                {},
                {}};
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

RunOutcome CombineRunOutcomes(const std::vector<RunOutcome> &outcomes) {
    if (outcomes.empty())
        return DescribeRunOutcome({});
    RunOutcome combined{kExitConverted, {}, {}, {}};
    int signalled = 0;
    std::vector<const std::string *> notices;
    for (const RunOutcome &outcome : outcomes) {
        if (outcome.exitCode != kExitConverted)
            combined.exitCode = kExitNotConverted;
        if (outcome.exitCode > kExitNotConverted)
            signalled = outcome.exitCode;
        AppendParagraph(combined.message, outcome.message, "\n");
        if (!outcome.notice.empty())
            notices.push_back(&outcome.notice);
        if (!outcome.written.empty())
            combined.written = outcome.written;
    }
    // A box taller than the screen hides its button: past a few files the rest are counted.
    constexpr std::size_t kNoticesShown = 4;
    const std::size_t shown = notices.size() > kNoticesShown + 1 ? kNoticesShown : notices.size();
    for (std::size_t i = 0; i < shown; ++i)
        AppendParagraph(combined.notice, *notices[i], "\n\n");
    if (shown < notices.size())
        AppendParagraph(combined.notice,
                        "ほかに" + std::to_string(notices.size() - shown) +
                            "個のファイルも変換されませんでした。",
                        "\n\n");
    // A signal ends the batch as it ends one conversion: a box would keep a process that was
    // asked to stop waiting for a person, and the lines on stderr still name every failure.
    if (signalled != 0) {
        combined.exitCode = signalled;
        combined.notice.clear();
    }
    return combined;
}

std::string DescribeStartUpFailure(const veltrano::platform::MovieReport &report,
                                   const char *fallback) {
    return StderrLine({}, report.failureReason.empty() ? fallback : report.failureReason);
}
