// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a settings record's file lies, and what happens when that path cannot be built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "settings/ConverterSettings.h"
#include "settings/SettingsFixture.h"

namespace veltrano::test {
namespace {

// A record that only shows the path its base built.
class PathProbe final : public CProfileFile {
public:
    using CProfileFile::CProfileFile;
    BOOL Load() override { return TRUE; }
    BOOL Save() override { return TRUE; }
    std::string path() const { return m_szPath; }
};

// A folder whose full path is exactly `length` characters, below the scratch folder.
std::string folderOfLength(const ScratchFolder &scratch, std::size_t length) {
    std::string path = scratch.path();
    while (path.size() < length) {
        const std::size_t room = length - path.size() - 1;
        path += "/" + std::string(std::min<std::size_t>(room, 100), 'd');
    }
    return path;
}

TEST_F(SettingsTest, PathIsTheWindowsDirectorySlashAndTheName) {
    EXPECT_EQ(PathProbe(kSettingsFileName).path(), m_folder.path() + "/" + kSettingsFileName);
}

TEST_F(SettingsTest, SlashIsAppendedEvenAfterATrailingOne) {
    const EnvironmentOverride trailing("XDG_CONFIG_HOME", m_folder.path() + "/");
    EXPECT_EQ(PathProbe(kSettingsFileName).path(), m_folder.path() + "//" + kSettingsFileName);
}

TEST_F(SettingsTest, DirectoryOf255CharactersStillFits) {
    const std::string folder = folderOfLength(m_folder, 255);
    ASSERT_EQ(folder.size(), 255u);
    const EnvironmentOverride longHome("XDG_CONFIG_HOME", folder);
    EXPECT_EQ(PathProbe(kSettingsFileName).path(), folder + "/" + kSettingsFileName);
    { const CConverterSettings settings(kSettingsFileName); }
    EXPECT_TRUE(readBytes(folder + "/" + kSettingsFileName).has_value());
}

// A directory that does not fit must not give a cut-off path that names some other file: the
// record then reads its defaults and writes nowhere.
TEST_F(SettingsTest, DirectoryTooLongLeavesNoPathAndWritesNothing) {
    const std::string folder = folderOfLength(m_folder, 256);
    const EnvironmentOverride longHome("XDG_CONFIG_HOME", folder);
    EXPECT_EQ(PathProbe(kSettingsFileName).path(), "");
    {
        CConverterSettings settings(kSettingsFileName);
        EXPECT_EQ(settings.m_nExportX, 120);
        settings.m_nExportX = 5;
    }
    EXPECT_FALSE(readBytes(folder + "/" + kSettingsFileName).has_value());
    EXPECT_FALSE(readBytes(kSettingsFileName).has_value()) << "nothing in the working folder";
}

TEST_F(SettingsTest, MissingWindowsDirectoryIsCreatedOnFirstUse) {
    const std::string folder = m_folder.file("new/config");
    const EnvironmentOverride fresh("XDG_CONFIG_HOME", folder);
    { const CConverterSettings settings(kSettingsFileName); }
    EXPECT_TRUE(readBytes(folder + "/" + kSettingsFileName).has_value());
}

} // namespace
} // namespace veltrano::test
