// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The converter dialog's start-up and teardown against the fake platform: the platform checks, the
// exporter with its progress procedure, and the settings read and written.
#include <map>

#include <gtest/gtest.h>

#include "app/ConverterExporter.h"
#include "fakes/ConverterHarness.h"
#include "fakes/FakeMoviePlatform.h"
#include "fakes/TestApp.h"

namespace {

using veltrano::fakes::FakeMoviePlatform;
using veltrano::fakes::RunConverter;
using veltrano::fakes::ScriptedConverterDlg;
using veltrano::fakes::TempSettingsFolder;
using Calls = std::vector<std::string>;

// Each test builds a scripted converter dialog over a fake movie platform and a temporary settings
// folder, so the dialog's constructor runs the start-up and its destructor the teardown. Tests
// that check the teardown keep the dialog in an inner block and look at the recorded platform
// calls and the stored settings after it closes. Platform results and stored values have to be
// scripted before the dialog is built, because start-up consumes them at once. The derived death
// fixture builds the dialog in a child process and checks how that process ends.
class ConverterLifetime : public ::testing::Test {
protected:
    void SetUp() override { TestApp().SetCommandLine(""); }

    // Members are built in this order and destroyed in reverse, after the test body, so both
    // outlive a dialog local to the test and are still there for its teardown.
    TempSettingsFolder settings;
    FakeMoviePlatform platform;
};

// Teardown closes the exporter, then leaves the platform, and writes the settings last.
TEST_F(ConverterLifetime, StartsThePlatformOpensTheExporterAndShutsDownInOrder) {
    // Filled while the dialog's destructor runs and read afterwards, so it must live outside the
    // block.
    std::map<std::string, int> storedWidthAt;
    {
        ScriptedConverterDlg dlg;
        EXPECT_EQ(platform.calls, (Calls{"InitializeQTML(0)", "Gestalt('qtim')", "EnterMovies()",
                                         "OpenDefaultComponent('spit', 'VfW ')",
                                         "MovieExportSetProgressProc(exporter#1, proc, 0)"}));
        EXPECT_EQ(platform.progressProc("exporter#1"), &ExportProgressProc);
        EXPECT_EQ(g_pConverterDlg, &dlg);
        // Drops the start-up calls, so the comparison after the block sees the teardown alone.
        platform.calls.clear();
        dlg.m_nWidth = 64;
        // Reads the stored width at each platform call. The field now holds 64 while the file
        // still holds the default 120, so finding 120 at both calls shows that nothing was written
        // before them.
        platform.onCall = [&](const std::string &call) {
            storedWidthAt[call] = settings.stored("EXPORT_SIZE", "X");
        };
    }
    EXPECT_EQ(platform.calls, (Calls{"CloseComponent(exporter#1)", "ExitMovies()"}));
    EXPECT_EQ(storedWidthAt, (std::map<std::string, int>{{"CloseComponent(exporter#1)", 120},
                                                         {"ExitMovies()", 120}}))
        << "the settings are written after the platform is left";
    EXPECT_EQ(settings.stored("EXPORT_SIZE", "X"), 64);
}

TEST_F(ConverterLifetime, WithoutSettingsStartsWithDefaultsAndWritesThemAtOnce) {
    ScriptedConverterDlg dlg;
    EXPECT_EQ(dlg.m_nSizeMode, 2);
    EXPECT_EQ(dlg.m_nWidth, 120);
    EXPECT_EQ(dlg.m_nHeight, 90);
    EXPECT_EQ(dlg.m_nFrameRatePos, 12);
    EXPECT_EQ(dlg.m_nDataRatePos, 64);
    EXPECT_EQ(dlg.m_bQuickTimeMovie, 0);
    EXPECT_EQ(dlg.m_nFrameRate, 0);
    EXPECT_EQ(dlg.m_nDataRate, 0);
    // The dialog is still alive here, so the file can only come from start-up, not from teardown.
    ASSERT_TRUE(settings.settingsFileExists());
    for (const veltrano::test::StoredSetting &setting : veltrano::test::kStoredSettings)
        EXPECT_EQ(settings.stored(setting.section, setting.key), setting.defaultValue)
            << setting.key;
}

TEST_F(ConverterLifetime, CopiesStoredValuesAndWritesTheFieldsBackAtTeardown) {
    // Every stored value differs from its default (20 against 12, 320 against 120), so a field
    // that was not loaded shows. The key's spelling must match the one the dialog reads.
    settings.store("EXPORT_RATE", "FRAAME_RATE", 20);
    settings.store("EXPORT_RATE", "DATA_RATE", 96);
    settings.store("EXPORT_SIZE", "X", 320);
    settings.store("EXPORT_SIZE", "Y", 240);
    settings.store("EXPORT_SIZE", "SIZE_INDEX", 0);
    {
        ScriptedConverterDlg dlg;
        EXPECT_EQ(dlg.m_nFrameRatePos, 20);
        EXPECT_EQ(dlg.m_nDataRatePos, 96);
        EXPECT_EQ(dlg.m_nWidth, 320);
        EXPECT_EQ(dlg.m_nHeight, 240);
        EXPECT_EQ(dlg.m_nSizeMode, 0);
        // The new values differ from the loaded ones and from each other, so a skipped or swapped
        // write shows.
        dlg.m_nFrameRatePos = 7;
        dlg.m_nDataRatePos = 33;
        dlg.m_nWidth = 111;
        dlg.m_nHeight = 77;
        dlg.m_nSizeMode = 6;
        dlg.m_bQuickTimeMovie = 1;
    }
    EXPECT_EQ(settings.stored("EXPORT_RATE", "FRAAME_RATE"), 7);
    EXPECT_EQ(settings.stored("EXPORT_RATE", "DATA_RATE"), 33);
    EXPECT_EQ(settings.stored("EXPORT_SIZE", "X"), 111);
    EXPECT_EQ(settings.stored("EXPORT_SIZE", "Y"), 77);
    EXPECT_EQ(settings.stored("EXPORT_SIZE", "SIZE_INDEX"), 6);
    EXPECT_EQ(settings.stored("CODEC", "3GPP"), 1);
}

TEST_F(ConverterLifetime, StoredSizeModeOutsideTheListStartsAsSameSize) {
    // Values on both sides of the list, with -1 and 8 directly next to its ends.
    for (int stored : {-5, -1, 8, 42}) {
        // Stored anew in each pass, because the previous teardown left 1 in the file.
        settings.store("EXPORT_SIZE", "SIZE_INDEX", stored);
        {
            ScriptedConverterDlg dlg;
            EXPECT_EQ(dlg.m_nSizeMode, 1) << stored;
        }
        EXPECT_EQ(settings.stored("EXPORT_SIZE", "SIZE_INDEX"), 1) << stored;
    }
}

TEST_F(ConverterLifetime, StoredCodecFlagLeavesTheCheckBoxCleared) {
    settings.store("CODEC", "3GPP", 1);
    {
        ScriptedConverterDlg dlg;
        EXPECT_EQ(dlg.m_bQuickTimeMovie, 0);
    }
    EXPECT_EQ(settings.stored("CODEC", "3GPP"), 0);
}

TEST_F(ConverterLifetime, WithoutExporterStartsAndStillLeavesThePlatformAndWritesSettings) {
    platform.exporterAvailable = false;
    {
        ScriptedConverterDlg dlg;
        EXPECT_EQ(g_exporter, nullptr);
        dlg.m_nWidth = 64;
        platform.calls.clear();
    }
    // No CloseComponent call appears, since no exporter was opened.
    EXPECT_EQ(platform.calls, (Calls{"ExitMovies()"}));
    EXPECT_EQ(settings.stored("EXPORT_SIZE", "X"), 64);
}

TEST_F(ConverterLifetime, VersionExactlySixPointFiveIsAccepted) {
    platform.quickTimeVersion = 0x06500000;
    ScriptedConverterDlg dlg;
    EXPECT_NE(g_exporter, nullptr);
}

// The abort paths end the process: each runs in a child of its own.
class ConverterStartUpDeath : public ConverterLifetime {
protected:
    // The message is a regular expression matched against the child's stderr, hence the escaped
    // dots in the callers. A start-up that returns normally fails the check too.
    void expectAbort(const char *message) {
        EXPECT_EXIT({ ScriptedConverterDlg dlg; }, ::testing::ExitedWithCode(3), message);
        // The child shared this test's settings folder.
        EXPECT_FALSE(settings.settingsFileExists()) << "the settings file must stay untouched";
    }
};

TEST_F(ConverterStartUpDeath, MissingPlatformShowsTheFirstMessageAndAborts) {
    platform.initializeResult = -2093;
    expectAbort("QuickTime がインストールされていません");
}

// The terminal learns what exactly is missing, after the box and before the abnormal end.
TEST_F(ConverterStartUpDeath, AbortPrintsTheRecordedReasonOrWhatFailedFirst) {
    platform.initializeResult = qtmlUnavailableErr;
    expectAbort("インストールされていません.*\nveltrano: the scripted platform lacks a part\n.*"
                "abnormal program termination");
    // Lets initialization succeed again, so that start-up gets as far as the version check.
    platform.initializeResult = noErr;
    platform.quickTimeVersion = 0x06400000;
    expectAbort("6\\.5以降.*\nveltrano: the movie platform is older than version 6\\.5\n.*"
                "abnormal program termination");
}

TEST_F(ConverterStartUpDeath, OlderPlatformShowsTheVersionMessageWithTheDownloadPage) {
    // One below 0x06500000, the lowest version accepted.
    platform.quickTimeVersion = 0x064FFFFF;
    expectAbort(
        "QuickTime 6\\.5以降をインストールしてください\n\nhttps://ffmpeg\\.org/download\\.html");
}

TEST_F(ConverterStartUpDeath, FailedVersionQueryShowsTheVersionMessage) {
    // The version keeps the fake's default, with which start-up succeeds elsewhere, so the failed
    // query alone brings up the message.
    platform.gestaltResult = gestaltUndefSelectorErr;
    expectAbort("QuickTime 6\\.5以降をインストールしてください");
}

TEST_F(ConverterStartUpDeath, NegativeVersionCountsAsOlder) {
    // Going through a 32-bit signed type keeps the value negative where long has 64 bits;
    // converted directly it would be 2147483648 and count as newer than 0x06500000.
    platform.quickTimeVersion = static_cast<long>(static_cast<std::int32_t>(0x80000000u));
    expectAbort("QuickTime 6\\.5以降");
}

} // namespace
