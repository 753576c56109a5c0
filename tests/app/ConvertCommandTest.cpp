// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The convert command and the export job against the fake platform: the order of the platform
// calls and their arguments, the size written into the exporter's settings, the output name, the
// progress bar, and what a failure leaves behind.
#include <gtest/gtest.h>

#include "app/ConverterExporter.h"
#include "fakes/ConverterHarness.h"
#include "fakes/FakeMoviePlatform.h"
#include "platform/MovieReport.h"

namespace {

using veltrano::fakes::childData;
using veltrano::fakes::FakeMoviePlatform;
using veltrano::fakes::ProgressStep;
using veltrano::fakes::RunConverter;
using veltrano::fakes::ScriptedConverterDlg;
using veltrano::fakes::SettingsScript;
using veltrano::fakes::TempSettingsFolder;
using Calls = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Runs the converter dialog against a fake movie platform that records each call as text, then
// compares the record, the settings applied to the exporter and the stored settings with what is
// expected. The fixture supplies a temporary settings folder, the platform and one movie; a test
// adjusts these first, calls RunConverter and looks at the results afterwards. Callbacks and
// scripts read what exists only while the dialog runs, such as the bar's position. Tests that run
// the converter several times clear the recorded calls between runs. This list and the next pick
// the calls of interest out of the record by name.
const std::vector<std::string> kMovieCalls = {
    "NativePathNameToFSSpec", "OpenMovieFile", "NewMovieFromFile",
    "CloseMovieFile",         "GetMovieBox",   "GetMovieDuration",
    "MovieExportToFile",      "DisposeMovie"};
const std::vector<std::string> kSettingsCalls = {"MovieExportGetSettingsAsAtomContainer",
                                                 "MovieExportSetSettingsFromAtomContainer"};

class ConvertCommand : public ::testing::Test {
protected:
    // A Rect lists top, left, bottom and right, so this movie is 176 wide and 144 high. The sizes
    // expected below derive from it.
    void SetUp() override { platform.movies["/clips/a.3gp"] = Rect{0, 0, 144, 176}; }

    // The calls of the run after start-up and before teardown.
    Calls conversionCalls() const {
        const Calls &calls = platform.calls;
        // The two markers themselves are left out. Without the first one, as when no exporter was
        // opened, the whole record is returned, so a comparison then shows everything that
        // happened.
        const auto first = std::find(calls.begin(), calls.end(),
                                     "MovieExportSetProgressProc(exporter#1, proc, 0)");
        const auto last = std::find(calls.begin(), calls.end(), "CloseComponent(exporter#1)");
        return first == calls.end() ? calls : Calls(first + 1, last);
    }

    // The data of `type` in the settings last applied to an exporter in this run.
    Bytes applied(QTAtomType type) const {
        // A function that returns a value cannot use ASSERT, so the check is an EXPECT and the
        // empty map is handled separately below.
        EXPECT_EQ(platform.appliedSettings.size(), 1u);
        return platform.appliedSettings.empty()
                   ? Bytes{}
                   : childData(platform.appliedSettings.begin()->second, 'vide', type);
    }

    TempSettingsFolder settings;
    FakeMoviePlatform platform;
};

TEST_F(ConvertCommand, ConvertsTheCommandLinesMovieInOrder) {
    EXPECT_EQ(RunConverter("/clips/a.3gp"), IDOK);
    // The whole list is compared, so an extra, missing or reordered call fails the test. The
    // numbers tell the two openings apart: ref#1 and movie#1 belong to the probe, ref#2 and
    // movie#2 to the job.
    EXPECT_EQ(
        conversionCalls(),
        (Calls{
            // the probe
            "NativePathNameToFSSpec(\"/clips/a.3gp\", 0)",
            "OpenMovieFile(\"/clips/a.3gp\", 1)",
            "NewMovieFromFile(ref#1, none, none, 1, none)",
            "CloseMovieFile(ref#1)",
            "GetMovieBox(movie#1)",
            // the size into the exporter's settings
            "MovieExportGetSettingsAsAtomContainer(exporter#1)",
            "MovieExportSetSettingsFromAtomContainer(exporter#1, container#1)",
            // the export job
            "NativePathNameToFSSpec(\"/clips/a.3gp.AVI\", 0)",
            "NativePathNameToFSSpec(\"/clips/a.3gp\", 0)",
            "OpenMovieFile(\"/clips/a.3gp\", 1)",
            "NewMovieFromFile(ref#2, none, none, 1, none)",
            "CloseMovieFile(ref#2)",
            "GetMovieDuration(movie#2)",
            "MovieExportToFile(exporter#1, \"/clips/a.3gp.AVI\", movie#2, all tracks, 0, 6000)",
            "DisposeMovie(movie#2)",
            // the probe stays open until the job has returned
            "DisposeMovie(movie#1)",
        }));
    EXPECT_EQ(platform.openMovies(), 0);
    // The exporter's own atoms were rewritten in place, not added to.
    EXPECT_EQ(applied('hegt'), (Bytes{0, 0x48, 0, 0}));
    // A Fixed holds the whole part in its upper 16 bits, most significant byte first here. Half of
    // 176 is 88, or 0x58, and half of 144 is 72, or 0x48.
    EXPECT_EQ(applied('wdth'), (Bytes{0, 0x58, 0, 0}));
    EXPECT_EQ(
        platform.appliedSettings.at("exporter#1").countChildren(kParentAtomIsContainer, 'vide'), 1);
}

// The expected positions agree with 5 + 95 times the fraction, rounded, and at least 10 once
// percentages arrive: 0.06 gives 10.7 and so 11, 0.5 gives 52.5 and so 53. A fraction of 2.0 stays
// at 100. The message 7 is no known one: its 0.3 must not pull the bar back.
TEST_F(ConvertCommand, ProgressBarStartsAtFiveAndFollowsTheExport) {
    platform.progress = {{movieProgressOpen, 0.0},
                         {movieProgressUpdatePercent, 0.0},
                         {movieProgressUpdatePercent, 0.05},
                         {movieProgressUpdatePercent, 0.06},
                         {movieProgressUpdatePercent, 0.5},
                         {movieProgressUpdatePercent, 0.99},
                         {movieProgressUpdatePercent, 1.0},
                         {movieProgressUpdatePercent, 2.0},
                         {7, 0.3},
                         {movieProgressClose, 1.0}};
    std::vector<int> positions;
    platform.afterProgressCall = [&](const ProgressStep &) {
        positions.push_back(g_pConverterDlg->m_progress.GetPos());
    };
    RunConverter("/clips/a.3gp");
    EXPECT_EQ(positions, (std::vector<int>{5, 10, 10, 11, 53, 99, 100, 100, 100, 100}));
    // Each of the ten steps must be answered with 0, the unknown message included.
    EXPECT_EQ(platform.progressAnswers, std::vector<OSErr>(10, 0));
}

TEST_F(ConvertCommand, OpenButtonIsDisabledWhileExporting) {
    std::vector<BOOL> enabled;
    platform.afterProgressCall = [&](const ProgressStep &) {
        enabled.push_back(g_pConverterDlg->m_btnOpen.IsWindowEnabled());
    };
    RunConverter("/clips/a.3gp");
    // Without this check a run that made no progress call would pass, since two empty vectors are
    // equal.
    ASSERT_FALSE(enabled.empty());
    EXPECT_EQ(enabled, std::vector<BOOL>(enabled.size(), FALSE));
}

// The two ends are treated independently, so a lone quote at either end goes too. With a blank
// after the closing quote, the last character is no quote and both stay in the path. Two quoted
// paths lose only the outermost quotes and become one path that names no file.
TEST_F(ConvertCommand, StripsOneQuoteAtEachEndOfTheCommandLine) {
    platform.movies["/clips/my clip.3gp"] = Rect{0, 0, 144, 176};
    const struct {
        const char *commandLine;
        const char *probed;
    } cases[] = {
        {"\"/clips/my clip.3gp\"", "/clips/my clip.3gp"},
        {"/clips/a.3gp\"", "/clips/a.3gp"},
        {"\"/clips/a.3gp", "/clips/a.3gp"},
        {"\"/clips/a.3gp\" ", "/clips/a.3gp\" "},
        {"\"/clips/a.3gp\" \"/clips/my clip.3gp\"", "/clips/a.3gp\" \"/clips/my clip.3gp"},
        {"\"\"", ""},
        {"\"", ""},
    };
    for (const auto &c : cases) {
        // The platform serves all the cases, so the previous case's calls must go before front()
        // can mean this one's probe.
        platform.calls.clear();
        RunConverter(c.commandLine);
        const Calls paths = platform.callsNamed({"NativePathNameToFSSpec"});
        ASSERT_FALSE(paths.empty()) << c.commandLine;
        EXPECT_EQ(paths.front(), "NativePathNameToFSSpec(\"" + std::string(c.probed) + "\", 0)")
            << c.commandLine;
        // Only a path that names one of the fake's movies leads to an export; the others must
        // still be probed, but not exported.
        const bool opens = platform.movies.contains(c.probed);
        EXPECT_EQ(platform.callsNamed({"MovieExportToFile"}).size(), opens ? 1u : 0u)
            << c.commandLine;
    }
}

TEST_F(ConvertCommand, WritesTheOutputSizeOfEachModeIntoTheExportersSettings) {
    // Odd sides show that halves are kept: 143 / 2 is 71.5, or 0x47 and 0x80, and 175 / 2 is 87.5,
    // or 0x57 and 0x80.
    platform.movies["/clips/b.3gp"] = Rect{0, 0, 143, 175};
    platform.movies["/clips/sound.3gp"] = Rect{0, 0, 0, 0};
    platform.movies["/clips/offset.mp4"] = Rect{-10, 20, 134, 196}; // 176 x 144
    const struct {
        const char *source;
        int mode;
        Bytes heightData, widthData; // the Fixed sizes, most significant byte first
    } cases[] = {
        {"/clips/a.3gp", 0, {0, 0x5A, 0, 0}, {0, 0x78, 0, 0}},
        {"/clips/a.3gp", 1, {0, 0x90, 0, 0}, {0, 0xB0, 0, 0}},
        {"/clips/a.3gp", 2, {0, 0x48, 0, 0}, {0, 0x58, 0, 0}},
        {"/clips/a.3gp", 3, {0, 0x30, 0, 0}, {0, 0x3A, 0xAA, 0xAB}},
        {"/clips/a.3gp", 4, {0, 0x24, 0, 0}, {0, 0x2C, 0, 0}},
        {"/clips/a.3gp", 5, {0, 0x5A, 0, 0}, {0, 0x78, 0, 0}},
        {"/clips/a.3gp", 6, {0, 0x5A, 0, 0}, {0, 0x78, 0, 0}},
        {"/clips/a.3gp", 7, {0x01, 0x20, 0, 0}, {0x01, 0x60, 0, 0}},
        {"/clips/b.3gp", 2, {0, 0x47, 0x80, 0}, {0, 0x57, 0x80, 0}},
        {"/clips/sound.3gp", 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"/clips/sound.3gp", 7, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"/clips/sound.3gp", 0, {0, 0x5A, 0, 0}, {0, 0x78, 0, 0}},
        {"/clips/offset.mp4", 1, {0, 0x90, 0, 0}, {0, 0xB0, 0, 0}},
        {"/clips/a.3gp", 9, {0, 0x90, 0, 0}, {0, 0xB0, 0, 0}},
    };
    // By the expected bytes, mode 1 keeps the source size, 2, 3 and 4 divide it by that number,
    // and 7 doubles it. Modes 0, 5 and 6 give the stored 120 x 90 whatever the source, and the
    // out-of-range 9 acts like 1. A third of 176 is 58.667: 58 is 0x3A, and the rest, 43690.67 /
    // 65536, rounds up to 0xAAAB. A source without a picture stays 0 x 0 when scaled.
    for (const auto &c : cases) {
        settings.store("EXPORT_SIZE", "SIZE_INDEX", c.mode);
        platform.calls.clear();
        // applied() wants exactly one entry and reads the first, so settings from the case before
        // must not remain.
        platform.appliedSettings.clear();
        RunConverter(c.source);
        const std::string label = std::string(c.source) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(applied('hegt'), c.heightData) << label;
        EXPECT_EQ(applied('wdth'), c.widthData) << label;
    }
}

// A stored size no fixed value holds never reaches the exporter as the nearest one it does: the
// source is not exported, and the reason names the stored number and where it is kept.
TEST_F(ConvertCommand, StoredSizesNoPictureCanHaveAreRefusedByTheirOwnNumber) {
    // Each case has one bad side and one good one, so the reason must pick out the right one.
    // 32767 is the limit because a Fixed keeps its whole part in 16 signed bits.
    const struct {
        int mode, width, height;
        const char *reason;
    } cases[] = {
        {0, 100000, 90,
         "the stored width 100000 (X in [EXPORT_SIZE] of the settings) is more than a picture "
         "side can be (at most 32767)"},
        {0, 120, -5, "the stored height -5 (Y in [EXPORT_SIZE] of the settings) is negative"},
        {5, -40000, 144,
         "the stored width -40000 (X in [EXPORT_SIZE] of the settings) is negative"},
    };
    for (const auto &c : cases) {
        settings.store("EXPORT_SIZE", "SIZE_INDEX", c.mode);
        settings.store("EXPORT_SIZE", "X", c.width);
        settings.store("EXPORT_SIZE", "Y", c.height);
        platform.calls.clear();
        // The report is emptied for each case, so a reason left by the case before cannot satisfy
        // the checks.
        veltrano::platform::resetMovieReport();
        RunConverter("/clips/a.3gp");
        const auto report = veltrano::platform::currentMovieReport();
        EXPECT_EQ(report.failureReason, c.reason);
        EXPECT_EQ(report.failedPath, "/clips/a.3gp");
        EXPECT_EQ(report.failureCode, paramErr);
        // The refusal must come before the exporter's settings are even fetched, not just before
        // the export.
        EXPECT_EQ(
            platform.callsNamed({"MovieExportToFile", "MovieExportGetSettingsAsAtomContainer"}),
            Calls{});
        EXPECT_EQ(platform.callsNamed({"DisposeMovie"}).size(), 1u) << "the probe is disposed of";
    }
    // The largest side a fixed value holds still goes to the exporter, which judges it.
    settings.store("EXPORT_SIZE", "SIZE_INDEX", 0);
    // 32767 is 0x7FFF, which fills the upper half of the Fixed. The height of 0 is accepted too:
    // only negative and too large numbers are refused.
    settings.store("EXPORT_SIZE", "X", 32767);
    settings.store("EXPORT_SIZE", "Y", 0);
    RunConverter("/clips/a.3gp");
    EXPECT_EQ(applied('wdth'), (Bytes{0x7F, 0xFF, 0, 0}));
}

TEST_F(ConvertCommand, AddsTheVideoAtomAndItsSizeWhenTheSettingsLackThem) {
    platform.settings = SettingsScript::WithoutVideoAtom;
    RunConverter("/clips/a.3gp");
    // Adding the atoms must take no further round trip: the settings are fetched once and applied
    // once, as when the atoms are there already.
    EXPECT_EQ(platform.callsNamed(kSettingsCalls),
              (Calls{
                  "MovieExportGetSettingsAsAtomContainer(exporter#1)",
                  "MovieExportSetSettingsFromAtomContainer(exporter#1, container#1)",
              }));
    EXPECT_EQ(applied('hegt'), (Bytes{0, 0x48, 0, 0}));
    EXPECT_EQ(applied('wdth'), (Bytes{0, 0x58, 0, 0}));
}

TEST_F(ConvertCommand, WithoutSettingsContainerTheExportStillRuns) {
    platform.settings = SettingsScript::NoContainer;
    platform.settingsError = -2010;
    RunConverter("/clips/a.3gp");
    // With no container there is nothing to edit, so the settings are not applied, and the export
    // goes ahead with what the exporter has.
    EXPECT_EQ(platform.callsNamed(kSettingsCalls),
              (Calls{"MovieExportGetSettingsAsAtomContainer(exporter#1)"}));
    EXPECT_EQ(platform.callsNamed({"MovieExportToFile"}).size(), 1u);
}

// The function is static and is called here without a dialog, so its own answers can be seen. A
// null exporter must be turned away before the platform is called at all.
TEST(SetExportSize, AnswersWhatThePlatformAnswers) {
    FakeMoviePlatform platform;
    EXPECT_EQ(CConverterDlg::SetExportSize(nullptr, 1, 1), paramErr);
    EXPECT_TRUE(platform.calls.empty());

    ComponentInstance exporter = OpenDefaultComponent('spit', 'VfW ');
    platform.applyResult = -2041;
    // The height comes before the width, both as Fixed: 72 << 16 ends up in 'hegt'.
    EXPECT_EQ(CConverterDlg::SetExportSize(exporter, 72 << 16, 88 << 16), -2041);
    platform.settings = SettingsScript::NoContainer;
    platform.settingsError = -108;
    EXPECT_EQ(CConverterDlg::SetExportSize(exporter, 72 << 16, 88 << 16), -108);
    // A container that comes with an error is edited all the same.
    platform.settings = SettingsScript::WithVideoAtom;
    platform.settingsError = -50;
    // The failing answer set above has to be cleared, or it would hide whether the error that came
    // with the container was ignored.
    platform.applyResult = noErr;
    EXPECT_EQ(CConverterDlg::SetExportSize(exporter, 72 << 16, 88 << 16), noErr);
    EXPECT_EQ(childData(platform.appliedSettings["exporter#1"], 'vide', 'hegt'),
              (Bytes{0, 0x48, 0, 0}));
}

TEST_F(ConvertCommand, SourceThatCannotBeOpenedIsNotExported) {
    RunConverter("/clips/missing.3gp");
    // The job tries the source again after the probe has failed. No file was opened either time,
    // hence ref#0 and neither a CloseMovieFile nor a DisposeMovie in the list.
    EXPECT_EQ(conversionCalls(), (Calls{
                                     "NativePathNameToFSSpec(\"/clips/missing.3gp\", 0)",
                                     "OpenMovieFile(\"/clips/missing.3gp\", 1)",
                                     "NewMovieFromFile(ref#0, none, none, 1, none)",
                                     "NativePathNameToFSSpec(\"/clips/missing.3gp.AVI\", 0)",
                                     "NativePathNameToFSSpec(\"/clips/missing.3gp\", 0)",
                                     "OpenMovieFile(\"/clips/missing.3gp\", 1)",
                                     "NewMovieFromFile(ref#0, none, none, 1, none)",
                                 }));
}

TEST_F(ConvertCommand, FileThatHoldsNoMovieIsClosedOnceByEachAndNotExported) {
    platform.nonMovieFiles.insert("/clips/notes.txt");
    // -1 is no position of the bar, so a script that never ran shows up in the check below.
    int bar = -1;
    RunConverter(
        "/clips/notes.txt",
        [&](ScriptedConverterDlg &dlg) {
            // The script starts the conversion itself and reads the bar right after it, while the
            // dialog still exists.
            dlg.Convert();
            bar = dlg.m_progress.GetPos();
        },
        /*holdConversion=*/true);
    // Unlike a missing file, this one opens, so the probe and the job each own a reference and
    // must each close it: ref#1 and ref#2, once apiece.
    EXPECT_EQ(platform.callsNamed(kMovieCalls),
              (Calls{
                  "NativePathNameToFSSpec(\"/clips/notes.txt\", 0)",
                  "OpenMovieFile(\"/clips/notes.txt\", 1)",
                  "NewMovieFromFile(ref#1, none, none, 1, none)",
                  "CloseMovieFile(ref#1)",
                  "NativePathNameToFSSpec(\"/clips/notes.txt.AVI\", 0)",
                  "NativePathNameToFSSpec(\"/clips/notes.txt\", 0)",
                  "OpenMovieFile(\"/clips/notes.txt\", 1)",
                  "NewMovieFromFile(ref#2, none, none, 1, none)",
                  "CloseMovieFile(ref#2)",
              }));
    EXPECT_EQ(bar, 5) << "no export: the bar stays where the job put it";
    EXPECT_TRUE(platform.callsNamed({"MovieExportToFile"}).empty());
    EXPECT_TRUE(platform.callsNamed(kSettingsCalls).empty());
}

TEST_F(ConvertCommand, WithoutExporterProbesButExportsNothing) {
    platform.exporterAvailable = false;
    RunConverter("/clips/a.3gp");
    // The probe must still be disposed of. The job's first step, the file spec of the .AVI, must
    // be absent, which shows that the job did not start.
    EXPECT_EQ(platform.callsNamed(kMovieCalls), (Calls{
                                                    "NativePathNameToFSSpec(\"/clips/a.3gp\", 0)",
                                                    "OpenMovieFile(\"/clips/a.3gp\", 1)",
                                                    "NewMovieFromFile(ref#1, none, none, 1, none)",
                                                    "CloseMovieFile(ref#1)",
                                                    "GetMovieBox(movie#1)",
                                                    "DisposeMovie(movie#1)",
                                                }));
    EXPECT_TRUE(platform.callsNamed(kSettingsCalls).empty());
}

TEST_F(ConvertCommand, CancelledOpenDialogEndsTheDialogWithoutConverting) {
    // Without a display the Open dialog answers as cancelled.
    const INT_PTR result = RunConverter(
        "", [](ScriptedConverterDlg &dlg) { dlg.Convert(); }, /*holdConversion=*/true);
    // Cancelling ends the dialog with IDOK, just as a conversion does, so only the empty lists of
    // calls tell the two apart.
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(platform.callsNamed(kMovieCalls).empty());
    EXPECT_TRUE(platform.callsNamed(kSettingsCalls).empty());
}

// The framework's own last exchange fails on a width that is no number: the dialog stays open,
// the conversion has run all the same.
TEST_F(ConvertCommand, FailedFinalDataExchangeKeepsTheDialogOpen) {
    // This result differs from IDOK, so it tells which of the two ended the dialog.
    constexpr INT_PTR kStillOpen = 4711;
    const INT_PTR result = RunConverter(
        "/clips/a.3gp",
        [](ScriptedConverterDlg &dlg) {
            dlg.GetDlgItem(IDC_WIDTH_EDIT)->SetWindowText("wide");
            dlg.Convert();
            // This ending is queued to come after Convert. Had the conversion closed the dialog by
            // itself, the result would be IDOK and not this value.
            dlg.Later([&dlg] { dlg.EndDialog(kStillOpen); });
        },
        /*holdConversion=*/true);
    EXPECT_EQ(result, kStillOpen);
    EXPECT_EQ(platform.callsNamed({"MovieExportToFile"}).size(), 1u);
}

TEST_F(ConvertCommand, EmptyCommandLinePostsNothing) {
    // The count starts at -1, so the 0 expected below also proves that the callback ran. An empty
    // command line differs from a pair of quotes, which does lead to a probe of the empty path.
    int requests = -1;
    RunConverter("", {}, true,
                 [&](ScriptedConverterDlg &dlg) { requests = dlg.m_nConvertRequests; });
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(platform.callsNamed(kMovieCalls).empty());
}

TEST_F(ConvertCommand, OutputSizeDoesNotReachTheStoredWidthAndHeight) {
    RunConverter("/clips/a.3gp");
    // Mode 2 exports 88 x 72, yet the stored numbers must remain 120 and 90. Otherwise the user's
    // own size would be lost after one run in another mode.
    EXPECT_EQ(settings.stored("EXPORT_SIZE", "X"), 120);
    EXPECT_EQ(settings.stored("EXPORT_SIZE", "Y"), 90);
    EXPECT_EQ(settings.stored("EXPORT_SIZE", "SIZE_INDEX"), 2);
}

TEST_F(ConvertCommand, SliderPositionsOutsideTheirRangesAreStoredClamped) {
    // One value lies above its range and one below, so both ends are tried: 40 comes back as 30,
    // and 10 as 32.
    settings.store("EXPORT_RATE", "FRAAME_RATE", 40);
    settings.store("EXPORT_RATE", "DATA_RATE", 10);
    RunConverter("/clips/a.3gp");
    EXPECT_EQ(settings.stored("EXPORT_RATE", "FRAAME_RATE"), 30);
    EXPECT_EQ(settings.stored("EXPORT_RATE", "DATA_RATE"), 32);
}

} // namespace
