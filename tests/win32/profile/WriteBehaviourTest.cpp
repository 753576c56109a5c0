// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a successful write meets the file system: permissions, links, and atomic replacement.
#include <algorithm>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/RequiredSkip.h"
#include "support/Users.h"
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

// The id of a process that has ended.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string temporaryOf(const char *name, pid_t writer, const char *tag = "k3qa9zt0") {
    return std::string(".") + name + "." + std::to_string(writer) + "-" + tag + ".tmp";
}

// A writer killed before its rename leaves its temporary file; the next write removes it, and
// only it: a person's backups beside the file, look-alikes, a running writer's file and folders
// stay.
TEST(WriteBehaviour, RemovesOnlyTemporaryFilesThatAKilledWriterLeft) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    writeBytes(file, "[A]\nX=1\n");
    const pid_t gone = goneProcess();
    writeBytes(scratch.file(temporaryOf("p.ini", gone)), "[A]\nX=");
    const std::vector<std::string> kept = {
        ".p.ini.20241219",
        ".p.ini.original",
        ".p.ini.Xk3Qa9Zt",
        temporaryOf("p.ini", ::getppid()),      // its writer still runs
        temporaryOf("p.ini", gone, "k3qa9zt"),  // a tag too short
        temporaryOf("p.ini", gone, "K3QA9ZT0"), // not our alphabet
        temporaryOf("q.ini", gone),             // another file's
        temporaryOf("p.ini", gone) + ".bak",    // a person's copy of one
    };
    for (const std::string &name : kept)
        writeBytes(scratch.file(name), "mine");
    const std::string folder = temporaryOf("p.ini", gone, "folder00");
    ASSERT_EQ(::mkdir(scratch.file(folder).c_str(), 0700), 0);

    ASSERT_EQ(WritePrivateProfileStringA("A", "X", "2", file.c_str()), TRUE);
    std::vector<std::string> expected = kept;
    expected.push_back(folder);
    expected.push_back("p.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(scratch.path()), expected);
    for (const std::string &name : kept)
        EXPECT_EQ(readBytes(scratch.file(name)), "mine") << name;
}

// Root passes every permission check, so the cleanup itself must leave another user's file of
// that shape alone, whoever runs it.
TEST(WriteBehaviour, NeverRemovesAnotherUsersTemporaryFile) {
    const auto other = unprivilegedUser();
    if (::geteuid() != 0 || !other || *other == ::geteuid())
        VELTRANO_SKIP_UNLESS_REQUIRED("only root can give a file to another user");
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    writeBytes(file, "[A]\nX=1\n");
    const std::string others = scratch.file(temporaryOf("p.ini", goneProcess()));
    writeBytes(others, "theirs");
    ASSERT_EQ(::chown(others.c_str(), *other, groupOf(*other)), 0);

    ASSERT_EQ(WritePrivateProfileStringA("A", "X", "2", file.c_str()), TRUE);
    EXPECT_EQ(readBytes(others), "theirs");
    EXPECT_EQ(readBytes(file), "[A]\nX=2\n");
}

} // namespace
} // namespace veltrano::test
