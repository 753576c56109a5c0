// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Windows directory stands on Linux, and the Windows way of returning it.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/ProfileTestSupport.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

// These tests point XDG_CONFIG_HOME or HOME at a chosen place and compare the folder that
// GetWindowsDirectoryA names with the expected one. windowsDirectory() asks with a zeroed
// 4096-byte buffer and checks that the returned length leaves out the terminator; permissions()
// then reads the mode of a folder the call had to create. An override has to stand before the call
// it is meant to influence. The later tests go on to profile files with bare names, which land in
// that same folder.
std::string windowsDirectory() {
    char buffer[4096] = {};
    const UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
}

// The mask drops the file type bits, so the result compares directly with a plain mode such as
// 0700.
mode_t permissions(const std::string &path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path << " exists";
    return status.st_mode & 07777;
}

TEST(WindowsDirectory, IsAnAbsoluteXdgConfigHomeCreatedPrivateWithItsParents) {
    ScratchFolder scratch;
    const std::string folder = scratch.file("a/b/config");
    EnvironmentOverride xdg("XDG_CONFIG_HOME", folder.c_str());
    EXPECT_EQ(windowsDirectory(), folder);
    EXPECT_EQ(permissions(folder), 0700u);
    EXPECT_EQ(permissions(scratch.file("a")), 0700u);
}

TEST(WindowsDirectory, FallsBackToHomeConfigWhenXdgIsUnsetOrRelative) {
    ScratchFolder scratch;
    EnvironmentOverride home("HOME", scratch.path().c_str());
    // The cast gives all the list's elements one type; a bare nullptr beside string literals would
    // not compile here.
    for (const char *xdg : {static_cast<const char *>(nullptr), "", "relative/config"}) {
        EnvironmentOverride xdgOverride("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(windowsDirectory(), scratch.file(".config")) << (xdg ? xdg : "(unset)");
    }
    EXPECT_EQ(permissions(scratch.file(".config")), 0700u);
}

TEST(WindowsDirectory, FallsBackToThePasswordDatabaseWithoutAUsableHome) {
    const passwd *entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EnvironmentOverride xdg("XDG_CONFIG_HOME", nullptr);
    for (const char *homeValue : {static_cast<const char *>(nullptr), "", "not/absolute"}) {
        EnvironmentOverride home("HOME", homeValue);
        // The expected folder is in the real home of the user running the tests, not in a scratch
        // folder.
        EXPECT_EQ(windowsDirectory(), std::string(entry->pw_dir) + "/.config");
    }
}

TEST(WindowsDirectory, TooSmallABufferGetsTheSizeNeededAndIsLeftAlone) {
    ScratchFolder scratch;
    EnvironmentOverride xdg("XDG_CONFIG_HOME", scratch.path().c_str());
    const auto length = static_cast<UINT>(scratch.path().size());
    char buffer[4096];
    std::memset(buffer, 'Z', sizeof buffer);
    // For a path of 20 characters, sizes 20 and 0 both return 21, the room needed with the
    // terminator, while size 21 succeeds and returns 20. A result not below the given size
    // therefore means that nothing was stored.
    EXPECT_EQ(GetWindowsDirectoryA(buffer, length), length + 1);
    EXPECT_EQ(GetWindowsDirectoryA(buffer, 0), length + 1);
    EXPECT_EQ(GetWindowsDirectoryA(nullptr, 0), length + 1);
    EXPECT_EQ(std::string(buffer, 8), "ZZZZZZZZ");
    EXPECT_EQ(GetWindowsDirectoryA(buffer, length + 1), length);
    EXPECT_EQ(std::string(buffer), scratch.path());
}

TEST(WindowsDirectory, HoldsProfileFilesNamedWithoutAFolder) {
    ScratchFolder scratch;
    EnvironmentOverride xdg("XDG_CONFIG_HOME", scratch.path());
    EXPECT_EQ(WritePrivateProfileStringA("A", "X", "3", "plain.ini"), TRUE);
    EXPECT_EQ(readBytes(scratch.file("plain.ini")), "[A]\nX=3\n");
    EXPECT_EQ(GetPrivateProfileIntA("A", "X", 0, "plain.ini"), 3u);
    // The default 7 comes back, not the 3 stored just above.
    EXPECT_EQ(GetPrivateProfileIntA("A", "X", 7, ""), 7u) << "an empty name is no file";
    EXPECT_EQ(WritePrivateProfileStringA("A", "X", "3", ""), FALSE);
}

TEST(WindowsDirectory, ThatCannotBeCreatedIsStillNamedAndWritesThereFail) {
    ScratchFolder scratch;
    const std::string locked = scratch.file("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    const std::string folder = locked + "/config";
    // Run without root's rights, because root could create the folder despite mode 0555. The
    // lambda's result comes back as the status, 0 only when all three checks hold.
    const int status = runInChild(
        [&] {
            EnvironmentOverride xdg("XDG_CONFIG_HOME", folder);
            char buffer[4096] = {};
            const bool named =
                GetWindowsDirectoryA(buffer, sizeof buffer) == folder.size() && buffer == folder;
            const bool writeFailed = WritePrivateProfileStringA("A", "X", "1", "f.ini") == FALSE;
            const bool readDefault = GetPrivateProfileIntA("A", "X", 9, "f.ini") == 9;
            return named && writeFailed && readDefault ? 0 : 1;
        },
        true, scratch.path());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(folderEntries(locked).empty());
}

} // namespace
} // namespace veltrano::test
