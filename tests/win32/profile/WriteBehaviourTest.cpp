// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a successful write meets the file system: permissions, links, and atomic replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/ProfileTestSupport.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

struct stat statusOf(const std::string &path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

TEST(WriteBehaviour, KeepsTheOldFilesPermissions) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    writeBytes(file, "[A]\nX=1\n");
    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(WritePrivateProfileStringA("A", "X", "2", file.c_str()), TRUE);
    EXPECT_EQ(statusOf(file).st_mode & 07777, 0640u);
}

TEST(WriteBehaviour, CreatesANewFileAsTheUmaskSays) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    const mode_t previous = ::umask(027);
    const BOOL written = WritePrivateProfileStringA("A", "X", "2", file.c_str());
    ::umask(previous);
    ASSERT_EQ(written, TRUE);
    EXPECT_EQ(statusOf(file).st_mode & 07777, 0640u);
}

TEST(WriteBehaviour, ReplacesTheFileByRenameAndLeavesNothingElse) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    writeBytes(file, "[A]\nX=1\n");
    const ino_t before = statusOf(file).st_ino;
    ASSERT_EQ(WritePrivateProfileStringA("A", "X", "2", file.c_str()), TRUE);
    EXPECT_NE(statusOf(file).st_ino, before) << "a new file took the old one's place";
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{"p.ini"});
}

TEST(WriteBehaviour, LeavesTheFileAloneWhenTheValueIsAlreadySo) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    writeBytes(file, "[A]\nX = 2\n");
    const ino_t before = statusOf(file).st_ino;
    ASSERT_EQ(WritePrivateProfileStringA("a", "x", "2", file.c_str()), TRUE);
    EXPECT_EQ(statusOf(file).st_ino, before);
    EXPECT_EQ(readBytes(file), "[A]\nX = 2\n");
}

TEST(WriteBehaviour, WritesThroughASymbolicLinkAndKeepsTheLink) {
    ScratchFolder scratch;
    ASSERT_EQ(::mkdir(scratch.file("dotfiles").c_str(), 0700), 0);
    const std::string real = scratch.file("dotfiles/p.ini");
    writeBytes(real, "[A]\nX=1\n");
    const std::string link = scratch.file("p.ini");
    ASSERT_EQ(::symlink("dotfiles/p.ini", link.c_str()), 0);

    ASSERT_EQ(WritePrivateProfileStringA("A", "X", "2", link.c_str()), TRUE);
    EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode));
    EXPECT_EQ(readBytes(real), "[A]\nX=2\n");
    EXPECT_EQ(folderEntries(scratch.file("dotfiles")), std::vector<std::string>{"p.ini"});
}

// A writer killed before its rename leaves its temporary file; the next write removes it, and
// only it: look-alikes, folders and other files of the user stay.
TEST(WriteBehaviour, RemovesTemporaryFilesThatAKilledWriterLeft) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    writeBytes(file, "[A]\nX=1\n");
    writeBytes(scratch.file(".p.ini.Xk3Qa9Zt"), "[A]\nX=");
    for (const char *kept :
         {".p.ini.Xk3Qa9Z", ".p.ini.Xk3Qa9Ztu", ".p.ini.Xk3-a9Zt", ".q.ini.Xk3Qa9Zt"})
        writeBytes(scratch.file(kept), "mine");
    ASSERT_EQ(::mkdir(scratch.file(".p.ini.Folder12").c_str(), 0700), 0);

    ASSERT_EQ(WritePrivateProfileStringA("A", "X", "2", file.c_str()), TRUE);
    EXPECT_EQ(folderEntries(scratch.path()),
              (std::vector<std::string>{".p.ini.Folder12", ".p.ini.Xk3-a9Zt", ".p.ini.Xk3Qa9Z",
                                        ".p.ini.Xk3Qa9Ztu", ".q.ini.Xk3Qa9Zt", "p.ini"}));
}

} // namespace
} // namespace veltrano::test
