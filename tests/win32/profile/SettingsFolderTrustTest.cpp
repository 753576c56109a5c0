// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The way to the folder a profile file is written in: nothing is written and no folder is made
// where another user could steer the write, however it runs (root included).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/RequiredSkip.h"
#include "support/Users.h"
#include "win32/profile/ProfileTestSupport.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

class SettingsFolderTrust : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(m_private.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(m_others.c_str(), 0755), 0);
    }

    // Writes through the Windows directory named by XDG_CONFIG_HOME, as the settings are.
    BOOL writeIn(const std::string &configHome) {
        const EnvironmentOverride xdg("XDG_CONFIG_HOME", configHome);
        char folder[4096] = {};
        GetWindowsDirectoryA(folder, sizeof folder);
        return WritePrivateProfileStringA("A", "X", "1", "p.ini");
    }

    // A link of `user`'s in the other user's folder, leading into the private one.
    std::string linkOf(uid_t user, const std::string &target) {
        const std::string link = m_others + "/link";
        EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        EXPECT_EQ(::lchown(link.c_str(), user, groupOf(user)), 0);
        return link;
    }

    ScratchFolder m_scratch;
    std::string m_private = m_scratch.file("private");
    std::string m_others = m_scratch.file("others");
};

// The settings home is another user's link to a folder only root may enter: root's write must
// not land there, nor make folders there.
TEST_F(SettingsFolderTrust, AnotherUsersLinkLeadsRootNowhere) {
    const auto other = unprivilegedUser();
    if (::geteuid() != 0 || !other || *other == ::geteuid())
        VELTRANO_SKIP_UNLESS_REQUIRED("only root can make a link of another user");
    const std::string link = linkOf(*other, m_private);
    for (const std::string &home : {link, link + "/new/deeper"}) {
        SCOPED_TRACE(home);
        StderrCapture said;
        EXPECT_EQ(writeIn(home), FALSE);
        EXPECT_EQ(said.text(), "profile_tests: " + home +
                                   "/p.ini: not saved: the symbolic link link belongs to another "
                                   "user\n");
        EXPECT_EQ(folderEntries(m_private), std::vector<std::string>{});
    }
}

// The user's own link (a dotfiles folder) is followed, and missing folders are made behind it.
TEST_F(SettingsFolderTrust, OwnLinkIsFollowed) {
    const std::string link = linkOf(::geteuid(), m_private);
    EXPECT_EQ(writeIn(link + "/new"), TRUE);
    EXPECT_EQ(readBytes(m_private + "/new/p.ini"), "[A]\nX=1\n");
}

// A folder another user owns, or one others may write in, is not trusted with the file; a
// folder is made in a shared one only where its sticky bit keeps others from replacing it.
TEST_F(SettingsFolderTrust, FoldersOthersMayChangeAreRefused) {
    const std::string shared = m_scratch.file("shared");
    const std::string sticky = m_scratch.file("sticky");
    for (const auto &[folder, mode] : {std::pair{shared, 0777}, std::pair{sticky, 01777}}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
    }
    struct Case {
        std::string home;
        std::string said; // the reason given; empty when the file is written
    };
    for (const Case &c : {Case{shared, "the folder " + shared + " may be written by other users"},
                          Case{shared + "/new", "new: No such file or directory"},
                          Case{sticky, "the folder " + sticky + " may be written by other users"},
                          Case{sticky + "/new", ""}}) {
        SCOPED_TRACE(c.home);
        StderrCapture said;
        EXPECT_EQ(writeIn(c.home), c.said.empty() ? TRUE : FALSE);
        EXPECT_EQ(said.text(), c.said.empty() ? ""
                                              : "profile_tests: " + c.home +
                                                    "/p.ini: not saved: " + c.said + "\n");
    }
    EXPECT_EQ(folderEntries(shared), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(sticky), std::vector<std::string>{"new"});
}

TEST_F(SettingsFolderTrust, AnotherUsersFolderIsRefused) {
    const auto other = unprivilegedUser();
    if (::geteuid() != 0 || !other || *other == ::geteuid())
        VELTRANO_SKIP_UNLESS_REQUIRED("only root can give a folder to another user");
    ASSERT_EQ(::chown(m_others.c_str(), *other, groupOf(*other)), 0);
    ASSERT_EQ(::chmod(m_others.c_str(), 0700), 0);
    for (const std::string &home : {m_others, m_others + "/.config"}) {
        SCOPED_TRACE(home);
        EXPECT_EQ(writeIn(home), FALSE);
    }
    EXPECT_EQ(folderEntries(m_others), std::vector<std::string>{});
}

} // namespace
} // namespace veltrano::test
