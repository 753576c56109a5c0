// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record: what it reads from the file, and what the file holds after it is gone.
#include "settings/ConverterSettings.h"

#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "settings/SettingsFixture.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

// Plain copy of the six settings, so that a whole record can be compared and printed at once. Each
// test prepares the settings file, builds a CConverterSettings on it and compares what was read
// with a Values. The record reads in its constructor and saves in its destructor, so the tests
// close an inner scope before they look at the file's bytes.
struct Values {
    int dataRate, frameRate, x, y, sizeIndex;
    bool codec;

    bool operator==(const Values &) const = default;
};

// googletest finds this by argument-dependent lookup and uses it to show both sides of a failed
// comparison.
void PrintTo(const Values &v, std::ostream *out) {
    *out << "{" << v.dataRate << ", " << v.frameRate << ", " << v.x << ", " << v.y << ", "
         << v.sizeIndex << ", " << v.codec << "}";
}

// The braces fill Values by position. Five of the members are int, so two swapped entries would
// still compile and compare the wrong settings.
Values valuesOf(const CConverterSettings &s) {
    return {s.m_nExportDataRate, s.m_nExportFrameRate, s.m_nExportX,
            s.m_nExportY,        s.m_nExportSizeIndex, s.m_bCodec3GPP};
}

// Relies on kStoredSettings listing data rate, frame rate, X, Y, size index and codec in that
// order. The codec default is stored as an int, and the test against 0 turns it into the bool that
// Values needs.
constexpr Values kDefaults{kStoredSettings[0].defaultValue, kStoredSettings[1].defaultValue,
                           kStoredSettings[2].defaultValue, kStoredSettings[3].defaultValue,
                           kStoredSettings[4].defaultValue, kStoredSettings[5].defaultValue != 0};

// What a save appends to a file that lacks all three sections.
const std::string kDefaultFile = defaultSettingsFile();

struct StoredCase {
    const char *name;
    // An empty string here would still create a file, which is a different case from no file.
    std::optional<std::string> stored; // nothing: no file
    Values read;
    // The file's exact bytes once the record is destroyed, including key order, blank lines and
    // line endings.
    std::string savedAfterwards;
};

void PrintTo(const StoredCase &c, std::ostream *out) {
    *out << c.name;
}

// Copies kDefaultFile during static initialisation, so it must stay below that definition. The
// cases show that missing keys join the end of their existing section, while missing sections go
// to the end of the file. A value whose number is unchanged keeps its spelling, as "  x = 176 "
// does, but "90px" reads as 90 and is rewritten as 90.
const StoredCase kStoredCases[] = {
    {"NoFile", std::nullopt, kDefaults, kDefaultFile},
    {"OneAFrameRateKeyIsNotTheFrameRate",
     "[EXPORT_RATE]\nDATA_RATE=30\nFRAME_RATE=15\n",
     {30, 12, 120, 90, 2, false},
     "[EXPORT_RATE]\nDATA_RATE=30\nFRAME_RATE=15\nFRAAME_RATE=12\n\n"
     "[EXPORT_SIZE]\nX=120\nY=90\nSIZE_INDEX=2\n\n[CODEC]\n3GPP=0\n"},
    {"CodecTwoIsFalse", "[CODEC]\n3GPP=2\n", kDefaults,
     "[CODEC]\n3GPP=0\n\n[EXPORT_RATE]\nDATA_RATE=64\nFRAAME_RATE=12\n\n"
     "[EXPORT_SIZE]\nX=120\nY=90\nSIZE_INDEX=2\n"},
    {"CodecMinusOneIsFalse", "[CODEC]\n3GPP=-1\n", kDefaults,
     "[CODEC]\n3GPP=0\n\n[EXPORT_RATE]\nDATA_RATE=64\nFRAAME_RATE=12\n\n"
     "[EXPORT_SIZE]\nX=120\nY=90\nSIZE_INDEX=2\n"},
    {"CodecOneIsTrue",
     "[CODEC]\n3GPP=1\n",
     {64, 12, 120, 90, 2, true},
     "[CODEC]\n3GPP=1\n\n[EXPORT_RATE]\nDATA_RATE=64\nFRAAME_RATE=12\n\n"
     "[EXPORT_SIZE]\nX=120\nY=90\nSIZE_INDEX=2\n"},
    {"NegativeSizeIndexIsKept",
     "[EXPORT_SIZE]\nSIZE_INDEX=-7\n",
     {64, 12, 120, 90, -7, false},
     "[EXPORT_SIZE]\nSIZE_INDEX=-7\nX=120\nY=90\n\n[EXPORT_RATE]\nDATA_RATE=64\nFRAAME_RATE=12\n\n"
     "[CODEC]\n3GPP=0\n"},
    {"WordReadsZeroAndIsWrittenAsZero",
     "[EXPORT_SIZE]\nX=wide\nY=90px\n",
     {64, 12, 0, 90, 2, false},
     "[EXPORT_SIZE]\nX=0\nY=90\nSIZE_INDEX=2\n\n[EXPORT_RATE]\nDATA_RATE=64\nFRAAME_RATE=12\n\n"
     "[CODEC]\n3GPP=0\n"},
    {"EmptyValueReadsTheDefault", "[EXPORT_RATE]\nDATA_RATE=\nFRAAME_RATE= \n", kDefaults,
     "[EXPORT_RATE]\nDATA_RATE=64\nFRAAME_RATE=12 \n\n[EXPORT_SIZE]\nX=120\nY=90\nSIZE_INDEX=2\n\n"
     "[CODEC]\n3GPP=0\n"},
    {"OtherSectionsCommentsAndLineEndingsSurvive",
     "; written by hand\r\n[WINDOW]\r\nLEFT=10\r\n\r\n[export_size]\r\n  x = 176 \r\n"
     "; size mode\r\nsize_index=5\r\nEXTRA=1\r\n\r\n[CODEC]\r\n3GPP=1\r\n",
     {64, 12, 176, 90, 5, true},
     "; written by hand\r\n[WINDOW]\r\nLEFT=10\r\n\r\n[export_size]\r\n  x = 176 \r\n"
     "; size mode\r\nsize_index=5\r\nEXTRA=1\r\nY=90\r\n\r\n[CODEC]\r\n3GPP=1\r\n\r\n"
     "[EXPORT_RATE]\r\nDATA_RATE=64\r\nFRAAME_RATE=12\r\n"},
    {"CompleteFileIsLeftAsItWas", kDefaultFile, kDefaults, kDefaultFile},
};

class StoredSettings : public SettingsTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSettings, ReadThenWriteAllSix) {
    if (GetParam().stored)
        writeBytes(settingsFile(), *GetParam().stored);
    {
        // Even a const record that nobody changes saves when it goes out of scope, which is how
        // the defaults reach the file.
        const CConverterSettings settings(kSettingsFileName);
        EXPECT_EQ(valuesOf(settings), GetParam().read);
    }
    EXPECT_EQ(readBytes(settingsFile()), GetParam().savedAfterwards);
}

INSTANTIATE_TEST_SUITE_P(Settings, StoredSettings, testing::ValuesIn(kStoredCases),
                         [](const testing::TestParamInfo<StoredCase> &param) {
                             // Becomes the last part of the test's name, so it must be unique in
                             // the table and hold only letters, digits or underscores.
                             return std::string(param.param.name);
                         });

TEST_F(SettingsTest, ChangedValuesAreWrittenAndReadBack) {
    {
        CConverterSettings settings(kSettingsFileName);
        settings.m_nExportDataRate = -1;
        settings.m_nExportFrameRate = 2147483647;
        // The lowest 32-bit int is written as a subtraction because 2147483648 alone does not fit
        // in an int.
        settings.m_nExportX = -2147483647 - 1;
        settings.m_nExportY = 0;
        settings.m_nExportSizeIndex = 99;
        settings.m_bCodec3GPP = true;
    }
    const CConverterSettings again(kSettingsFileName);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(valuesOf(again), (Values{-1, 2147483647, -2147483647 - 1, 0, 99, true}));
}

TEST_F(SettingsTest, GarbageFileGetsAllSixAndKeepsItsBytes) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(7);
    std::string garbage(32 * 1024, '\0');
    for (char &c : garbage)
        c = static_cast<char>(generator());
    writeBytes(settingsFile(), garbage);
    {
        const CConverterSettings settings(kSettingsFileName);
        EXPECT_EQ(valuesOf(settings), kDefaults);
    }
    const std::string after = *readBytes(settingsFile());
    // Compared inside EXPECT_TRUE so that a failure does not print 32 KB of random bytes.
    EXPECT_TRUE(after.compare(0, garbage.size(), garbage) == 0) << "old bytes kept in front";
    for (const StoredSetting &setting : kStoredSettings) {
        const std::string line =
            std::string(setting.key) + "=" + std::to_string(setting.defaultValue);
        // The search starts behind the garbage, so only text that the save appended can match.
        EXPECT_NE(after.find(line, garbage.size()), std::string::npos) << line;
    }
}

// A person's copies beside the settings file are theirs, however much they look like the
// writer's temporary files.
TEST_F(SettingsTest, BackupsBesideTheFileAreLeftAlone) {
    const std::vector<std::string> backups = {".VELTRANODlg.ini.20241219",
                                              ".VELTRANODlg.ini.original", "VELTRANODlg.ini.bak"};
    for (const std::string &backup : backups)
        writeBytes(m_folder.file(backup), "[EXPORT_SIZE]\nX=176\n");
    {
        CConverterSettings settings(kSettingsFileName);
        settings.m_nExportX = 1;
    }
    for (const std::string &backup : backups)
        EXPECT_EQ(readBytes(m_folder.file(backup)), "[EXPORT_SIZE]\nX=176\n") << backup;
    // The three backups plus the settings file make four entries; a temporary file left by the
    // save would be a fifth.
    EXPECT_EQ(folderEntries(m_folder.path()).size(), backups.size() + 1) << "nothing else left";
}

TEST_F(SettingsTest, ReadOnlyFileIsReadAndLeftAlone) {
    const std::string stored = "[EXPORT_SIZE]\nX=176\n";
    writeBytes(settingsFile(), stored);
    ::chmod(settingsFile().c_str(), 0444);
    const int status = runInChild(
        [] {
            // The record is destroyed as the lambda returns, so the attempt to save also happens
            // in the child.
            CConverterSettings settings(kSettingsFileName);
            // The result travels back as the child's status, since a failed expectation in another
            // process would not reach this test. X=176 differs from the default 120, which proves
            // that the file was read.
            const bool read = valuesOf(settings) == Values{64, 12, 176, 90, 2, false};
            settings.m_nExportX = 1;
            return read ? 0 : 1;
        },
        true, m_folder.path());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readBytes(settingsFile()), stored);
}

} // namespace
} // namespace veltrano::test
