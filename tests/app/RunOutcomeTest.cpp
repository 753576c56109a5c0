// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The process outcome: exit status, the one stderr line and the notice for a person at the
// screen, from what the platform recorded.
#include "app/RunOutcome.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using veltrano::platform::MovieReport;

MovieReport Named(const std::string &path) {
    MovieReport report;
    report.fileNamed = true;
    report.namedPath = path;
    return report;
}

MovieReport Failed(const std::string &path, OSErr code, const std::string &reason) {
    MovieReport report = Named("/clips/a.3gp");
    report.failedPath = path;
    report.failureReason = reason;
    report.failureCode = code;
    return report;
}

MovieReport Written(MovieReport report) {
    report.exportWritten = true;
    report.writtenPath = report.namedPath + ".AVI";
    return report;
}

TEST(DescribeRunOutcome, WrittenExportIsSuccessWithoutALineOrNotice) {
    for (const MovieReport &report :
         {Written(Named("/a.3gp")), Written(Failed("/a.3gp", invalidMovie, "x"))}) {
        const RunOutcome outcome = DescribeRunOutcome(report);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(outcome.notice, "");
    }
}

TEST(DescribeRunOutcome, FailureNamesPathAndReasonOnStderr) {
    EXPECT_EQ(DescribeRunOutcome(Failed("/clips/a.3gp", invalidMovie, "not a movie")).message,
              "veltrano: /clips/a.3gp: not a movie");
    const RunOutcome pathless = DescribeRunOutcome(Failed("", memFullErr, "no memory"));
    EXPECT_EQ(pathless.exitCode, 1);
    EXPECT_EQ(pathless.message, "veltrano: no memory");
}

// The person's own choice (window closed, no file chosen) names nothing to the platform.
TEST(DescribeRunOutcome, NothingAskedOfThePlatformIsThePersonsChoiceWithoutNotice) {
    const RunOutcome outcome = DescribeRunOutcome(MovieReport{});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.message, "veltrano: no movie was converted");
    EXPECT_EQ(outcome.notice, "");
}

TEST(DescribeRunOutcome, ANamedFileThatWasNeitherWrittenNorFailedIsStillAFailure) {
    const RunOutcome outcome = DescribeRunOutcome(Named("/clips/a.3gp"));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.message, "veltrano: /clips/a.3gp: the movie was not converted");
    EXPECT_EQ(outcome.notice, "次のファイルは変換されませんでした。\n\n/clips/a.3gp\n"
                              "変換中に問題が起きました。");
}

// The Japanese cause is the main text; the libraries' English reason stands below it as the detail.
TEST(DescribeRunOutcome, NoticeNamesTheSourceThePlainCauseAndThePlatformsReasonAsDetail) {
    const RunOutcome outcome = DescribeRunOutcome(
        Failed("/clips/a.3gp.AVI", dskFulErr, "the disk is full (No space left on device)"));
    EXPECT_EQ(outcome.notice, "次のファイルは変換されませんでした。\n\n/clips/a.3gp\n"
                              "ディスクの空き容量が足りません。\n"
                              "詳細: the disk is full (No space left on device)");
    EXPECT_FALSE(outcome.noticeWarns) << "a failure's box";
}

TEST(DescribeRunOutcome, NoticeGivesTheCommonCausesInPlainJapanese) {
    struct Case {
        OSErr code;
        bool aboutOutput;
        const char *cause;
    };
    for (const Case c : {Case{invalidMovie, false, "開ける動画ファイルではありません"},
                         Case{notAFileErr, false, "フォルダーが指定されました"},
                         Case{fnfErr, false, "ファイルが見つかりません"},
                         Case{permErr, false, "ファイルを読む権限がありません"},
                         Case{permErr, true, "保存先に書き込む権限がありません"},
                         Case{dirNFErr, true, "保存先のフォルダーが見つかりません"},
                         Case{dskFulErr, true, "ディスクの空き容量が足りません"},
                         Case{cannotExportErr, false, "映像も音声も入っていません"},
                         Case{cannotExportErr, true, "映像も音声も入っていません"},
                         Case{eofErr, true, "途中で切れています"},
                         Case{paramErr, false, "設定に保存されている動画の大きさ"},
                         Case{paramErr, true, "設定された動画の大きさでは"},
                         Case{specialFileErr, false, "特殊なファイルが指定されました"},
                         Case{fsDataTooBigErr, true, "許される大きさを超えます"},
                         Case{linkLoopErr, false, "シンボリックリンクが循環"},
                         Case{memFullErr, true, "変換中に問題が起きました"}}) {
        const std::string path = c.aboutOutput ? "/clips/a.3gp.AVI" : "/clips/a.3gp";
        const std::string notice = DescribeRunOutcome(Failed(path, c.code, "engine reason")).notice;
        EXPECT_NE(notice.find(c.cause), std::string::npos) << c.code << ": " << notice;
        EXPECT_NE(notice.find("\n/clips/a.3gp\n"), std::string::npos) << notice;
        EXPECT_TRUE(notice.ends_with("\n詳細: engine reason")) << notice;
    }
}

// The status a shell gives a program that the signal ended; the person sent it, so no notice.
TEST(DescribeRunOutcome, ASignalThatStoppedTheExportGivesItsShellStatus) {
    for (const int signal : {1, 2, 15}) {
        MovieReport report = Failed("/clips/a.3gp.AVI", userCanceledErr, "interrupted");
        report.interruptedBy = signal;
        const RunOutcome outcome = DescribeRunOutcome(report);
        EXPECT_EQ(outcome.exitCode, 128 + signal);
        EXPECT_EQ(outcome.message, "veltrano: /clips/a.3gp.AVI: interrupted");
        EXPECT_EQ(outcome.notice, "");
    }
}

TEST(DescribeRunOutcome, ControlCharactersInTheLineAreEscaped) {
    const RunOutcome outcome = DescribeRunOutcome(
        Failed("/clips/two\nlines\t\x1b[2J\x7f.3gp", invalidMovie, "not a movie\r"));
    EXPECT_EQ(outcome.message, "veltrano: /clips/two\\nlines\\t\\x1b[2J\\x7f.3gp: not a movie\\r");

    MovieReport written = Written(Named("/clips/\x1b[2J.3gp"));
    written.writtenPath = "/clips/\x1b[2J.3gp.AVI";
    EXPECT_EQ(DescribeRunOutcome(written).written, "/clips/\\x1b[2J.3gp.AVI")
        << "the terminal line's file name cannot move the cursor either";
}

TEST(DescribeRunOutcome, ControlCharactersInTheWrittenFileAreEscaped) {
    MovieReport report = Written(Named("/clips/a\nb.3gp"));
    report.writtenPath = "/clips/a\nb.3gp.AVI";
    EXPECT_EQ(DescribeRunOutcome(report).written, "/clips/a\\nb.3gp.AVI");
}

TEST(DescribeStartUpFailure, TheRecordedReasonElseTheFallback) {
    EXPECT_EQ(DescribeStartUpFailure(Failed("", qtmlUnavailableErr, "the libraries lack X"), "?"),
              "veltrano: the libraries lack X");
    EXPECT_EQ(DescribeStartUpFailure(MovieReport{}, "too old"), "veltrano: too old");
}

// Files dropped together: one failure among them fails the run, yet every file keeps its word.
TEST(CombineRunOutcomes, ConvertedOnlyWhenEveryFileWasAndEachFailureKeepsItsWords) {
    const RunOutcome first = DescribeRunOutcome(Written(Named("/a.3gp")));
    const RunOutcome notMovie = DescribeRunOutcome(Failed("/b.txt", invalidMovie, "not a movie"));
    const RunOutcome gone = DescribeRunOutcome(Failed("/c.3gp", fnfErr, "no such file"));
    const RunOutcome last = DescribeRunOutcome(Written(Named("/d.3gp")));

    const RunOutcome all = CombineRunOutcomes({first, last});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.message, "");
    EXPECT_EQ(all.notice, "");

    const RunOutcome some = CombineRunOutcomes({first, notMovie, gone, last});
    EXPECT_EQ(some.exitCode, 1);
    EXPECT_EQ(some.message, notMovie.message + "\n" + gone.message);
    EXPECT_EQ(some.notice, "4個のうち2個のファイルを変換しました。\n\n"
                           "次のファイルは変換されませんでした。\n\n" +
                               notMovie.filePart + "\n\n" + gone.filePart);
    EXPECT_EQ(some.written, "/d.3gp.AVI") << "the last file written ends the terminal's line";

    EXPECT_EQ(CombineRunOutcomes({}).exitCode, 1) << "nothing converted";
}

// A box taller than the screen hides its OK button: past a few files the notice counts the rest,
// while every file keeps its line on stderr.
TEST(CombineRunOutcomes, ManyFailuresFitOneScreen) {
    std::vector<RunOutcome> outcomes;
    for (int i = 0; i < 12; ++i)
        outcomes.push_back(DescribeRunOutcome(
            Failed("/b" + std::to_string(i) + ".txt", invalidMovie, "not a movie")));
    outcomes.push_back(DescribeRunOutcome(Written(Named("/d.3gp"))));

    const RunOutcome combined = CombineRunOutcomes(outcomes);
    EXPECT_EQ(combined.exitCode, 1);
    EXPECT_EQ(std::count(combined.message.begin(), combined.message.end(), '\n'), 11)
        << "twelve lines";
    std::string shown = "13個のうち1個のファイルを変換しました。\n\n"
                        "次のファイルは変換されませんでした。\n\n";
    for (int i = 0; i < 4; ++i)
        shown += outcomes[i].filePart + "\n\n";
    EXPECT_EQ(combined.notice, shown + "ほかに8個のファイルも変換されませんでした。");
    outcomes.pop_back();
    EXPECT_TRUE(CombineRunOutcomes(outcomes).notice.starts_with(
        "12個のファイルはどれも変換されませんでした。\n\n"))
        << CombineRunOutcomes(outcomes).notice;
    outcomes.push_back(DescribeRunOutcome(Written(Named("/d.3gp"))));

    outcomes.erase(outcomes.begin() + 5, outcomes.end() - 1);
    EXPECT_EQ(CombineRunOutcomes(outcomes).notice.find("ほかに"), std::string::npos)
        << "five failures are all shown";
}

// A signal during the batch ends the run as it ends a single one: its shell status, and no box
// that would keep a process asked to stop waiting for a person; the lines still tell everything.
TEST(CombineRunOutcomes, ASignalGivesItsShellStatusAndNoNotice) {
    const RunOutcome notMovie = DescribeRunOutcome(Failed("/b.txt", invalidMovie, "not a movie"));
    MovieReport stopped = Failed("/c.3gp.AVI", userCanceledErr, "interrupted");
    stopped.interruptedBy = 15;
    const RunOutcome interrupted = DescribeRunOutcome(stopped);

    const RunOutcome combined = CombineRunOutcomes({notMovie, interrupted});
    EXPECT_EQ(combined.exitCode, 143);
    EXPECT_EQ(combined.message, notMovie.message + "\n" + interrupted.message);
    EXPECT_EQ(combined.notice, "");
}

// Esc or the close box during the export cancels it as a signal does, but the status is a plain
// run without output: the person chose it, so no box either, for one file or for a batch.
TEST(DescribeRunOutcome, ThePersonsCancelIsExitOneWithItsLineAndNoNotice) {
    const RunOutcome cancelled =
        DescribeRunOutcome(Failed("/clips/a.3gp.AVI", userCanceledErr, "the export was cancelled"));
    EXPECT_EQ(cancelled.exitCode, 1);
    EXPECT_EQ(cancelled.message, "veltrano: /clips/a.3gp.AVI: the export was cancelled");
    EXPECT_EQ(cancelled.notice, "");
    EXPECT_EQ(cancelled.result, FileResult::Stopped);

    const RunOutcome notMovie = DescribeRunOutcome(Failed("/b.txt", invalidMovie, "not a movie"));
    const RunOutcome batch = CombineRunOutcomes({notMovie, cancelled});
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(batch.message, notMovie.message + "\n" + cancelled.message);
    EXPECT_EQ(batch.notice, "");
}

MovieReport WrittenWithWarnings(const std::string &path, std::vector<std::string> texts) {
    MovieReport report = Written(Named(path));
    for (std::string &text : texts)
        report.warnings.push_back({path, std::move(text)});
    return report;
}

// A conversion that went on past damage succeeded (exit 0), yet the output is not the whole
// source: a person at the screen is told in a box of its own kind, each warning as a detail.
TEST(DescribeRunOutcome, AConversionWithWarningsSucceedsWithAWarningNotice) {
    const RunOutcome outcome = DescribeRunOutcome(WrittenWithWarnings(
        "/clips/a.3gp", {"the movie is damaged: 3 pictures could not be read", "sound left out"}));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.message, "") << "the warnings were printed when they were found";
    EXPECT_EQ(outcome.written, "/clips/a.3gp.AVI");
    EXPECT_TRUE(outcome.noticeWarns);
    EXPECT_EQ(outcome.notice, "次のファイルは変換しましたが、問題がありました。\n\n"
                              "/clips/a.3gp\n"
                              "変換後のファイルには、元の動画と異なるところがあります。\n"
                              "詳細: the movie is damaged: 3 pictures could not be read\n"
                              "詳細: sound left out");
}

// Dropped together: the summary counts a file converted with a warning as converted, and the box
// lists it under its own heading after the failures; a box of warnings alone warns.
TEST(CombineRunOutcomes, FilesConvertedWithAWarningAreListedAsSuch) {
    const RunOutcome whole = DescribeRunOutcome(Written(Named("/a.3gp")));
    const RunOutcome damaged = DescribeRunOutcome(WrittenWithWarnings("/b.3gp", {"damaged"}));
    const RunOutcome notMovie = DescribeRunOutcome(Failed("/c.txt", invalidMovie, "not a movie"));

    const RunOutcome mixed = CombineRunOutcomes({whole, damaged, notMovie});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_FALSE(mixed.noticeWarns) << "a failure makes it a failure's box";
    EXPECT_EQ(mixed.notice, "3個のうち2個のファイルを変換しました。\n\n"
                            "次のファイルは変換されませんでした。\n\n" +
                                notMovie.filePart +
                                "\n\n次のファイルは変換しましたが、問題がありました。\n\n"
                                "/b.3gp\n変換後のファイルには、元の動画と異なるところがあります。\n"
                                "詳細: damaged");

    const RunOutcome converted = CombineRunOutcomes({whole, damaged});
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_TRUE(converted.noticeWarns);
    EXPECT_TRUE(converted.notice.starts_with("2個のファイルをすべて変換しました。\n\n"
                                             "次のファイルは変換しましたが、問題がありました。"))
        << converted.notice;
    EXPECT_EQ(CombineRunOutcomes({whole, whole}).notice, "") << "nothing to tell";
}

} // namespace
