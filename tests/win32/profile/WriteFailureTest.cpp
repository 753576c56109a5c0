// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes that cannot be done: each returns FALSE, changes no byte and leaves no file behind.
#include <climits>
#include <functional>

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/ProfileTestSupport.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

// These tests drive WritePrivateProfileStringA into situations where saving is impossible. Each
// row of kFailingWrites prepares a scratch folder; the parameterised test records its entries and
// the file's bytes, writes twice in a child process, then compares again in the parent. The child
// keeps a lowered file size limit away from the other tests. The plain tests at the end cover
// reading a read-only file, a file that may not be read, and null arguments, with this text as the
// stored content.
constexpr std::string_view kStored = "; keep me\n[A]\nX=1\n";

// One row of the table. `arrange` runs in the parent before anything is recorded, and an empty
// path from it fails the test as not prepared; `limitChild` runs in the child just before the
// writes. A row with `asRoot` is skipped unless the tests run as root.
struct FailingWrite {
    const char *name;
    const char *said; // what the line on stderr gives as the reason
    // Prepares the scratch folder and returns the path to write to.
    std::function<std::string(const ScratchFolder &)> arrange;
    bool unprivileged = false;                  // root would pass every permission check
    std::function<void()> limitChild = nullptr; // applied in the writing process only
    bool asRoot = false;                        // root's own write must be refused too
};

// GoogleTest finds this function by argument-dependent lookup and prints the row's name where it
// would otherwise dump the struct's bytes.
void PrintTo(const FailingWrite &write, std::ostream *out) {
    *out << write.name;
}

std::string storedFile(const ScratchFolder &scratch, mode_t mode) {
    const std::string file = scratch.file("p.ini");
    // The bytes go in before the mode is set, since an ordinary user could not open a file that is
    // already 0444 for writing.
    writeBytes(file, kStored);
    ::chmod(file.c_str(), mode);
    return file;
}

// The symlink's target lies in the test's own folder but belongs to another user.
std::string linkToOthersFile(const ScratchFolder &scratch) {
    const std::string target = storedFile(scratch, 0644);
    // Giving a file away takes root's rights, so the rows using this helper set `asRoot`.
    const struct passwd *nobody = ::getpwnam("nobody");
    if (nobody == nullptr || ::chown(target.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        return {};
    ::symlink("p.ini", scratch.file("link.ini").c_str());
    return scratch.file("link.ini");
}

// The target is the running user's own file, but the link in front of it is another user's.
std::string othersLinkToOwnFile(const ScratchFolder &scratch) {
    storedFile(scratch, 0644);
    const struct passwd *nobody = ::getpwnam("nobody");
    const std::string link = scratch.file("link.ini");
    // lchown changes the owner of the link itself; chown would follow it and give away p.ini
    // instead.
    if (nobody == nullptr || ::symlink("p.ini", link.c_str()) != 0 ||
        ::lchown(link.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        return {};
    return link;
}

// The trailing values of a row are `unprivileged`, `limitChild` and `asRoot`, in that order, so
// "false, nullptr, true" asks for a refusal even when root writes.
const FailingWrite kFailingWrites[] = {
    {"ReadOnlyFile", "the file is read-only", [](const auto &s) { return storedFile(s, 0444); },
     true},
    {"ReadOnlyFileOfRoot", "the file is read-only",
     [](const auto &s) { return storedFile(s, 0444); }, false, nullptr, true},
    {"SymbolicLinkToAnotherUsersFile", "the file belongs to another user", linkToOthersFile, false,
     nullptr, true},
    {"AnotherUsersSymbolicLink", "it is another user's symbolic link", othersLinkToOwnFile, false,
     nullptr, true},
    {"ReadOnlyFolder", "its folder may not be written: Permission denied",
     [](const auto &s) {
         // The file has to exist before the folder becomes 0555, as no entry can be added by an
         // ordinary user afterwards.
         const std::string file = storedFile(s, 0644);
         ::chmod(s.path().c_str(), 0555);
         return file;
     },
     true},
    {"MissingFolder", "missing: No such file or directory",
     [](const auto &s) { return s.file("missing/p.ini"); }},
    {"NameLongerThanTheFileSystemTakes", "File name too long",
     [](const auto &s) { return s.file(std::string(NAME_MAX + 1, 'n')); }},
    {"PathLongerThanTheSystemTakes", "File name too long",
     [](const auto &s) { return s.path() + std::string(PATH_MAX, '/') + "p.ini"; }},
    {"FolderOfThatName", "it is no regular file or cannot be read",
     [](const auto &s) {
         ::mkdir(s.file("p.ini").c_str(), 0755);
         return s.file("p.ini");
     }},
    {"FifoOfThatName", "it is no regular file or cannot be read",
     [](const auto &s) {
         ::mkfifo(s.file("p.ini").c_str(), 0644);
         return s.file("p.ini");
     }},
    {"DanglingSymbolicLink",
     "its symbolic link leads to nowhere/p.ini, where nowhere: No such file or directory",
     [](const auto &s) {
         ::symlink("nowhere/p.ini", s.file("p.ini").c_str());
         return s.file("p.ini");
     }},
    {"DiskFull", "File too large", [](const auto &s) { return storedFile(s, 0644); }, false,
     [] {
         // A file size limit makes write() fail as a full disk does.
         ::signal(SIGXFSZ, SIG_IGN);
         // The stored text is 18 bytes and the changed one longer still, so neither write fits
         // into 8 bytes. With SIGXFSZ ignored, write() reports an error where the signal would
         // otherwise end the process.
         const rlimit limit{8, 8};
         ::setrlimit(RLIMIT_FSIZE, &limit);
     }},
};

class FailingWriteTest : public testing::TestWithParam<FailingWrite> {};

TEST_P(FailingWriteTest, ReturnsFalseAndChangesNothing) {
    if (GetParam().asRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root passes every permission check";
    ScratchFolder scratch;
    const std::string path = GetParam().arrange(scratch);
    ASSERT_FALSE(path.empty()) << "cannot prepare the case";
    const auto entriesBefore = folderEntries(scratch.path());
    const auto bytesBefore = readBytes(path);

    // The status tells the causes apart: 1 when a write did not return FALSE, 2 when the text on
    // stderr differs.
    const int status = runInChild(
        [&] {
            if (GetParam().limitChild)
                GetParam().limitChild();
            StderrCapture stderrLines;
            const BOOL written = WritePrivateProfileStringA("A", "X", "123456789", path.c_str());
            // A second failure for the same path, with another key, must stay silent: the expected
            // text below holds a single line for both writes.
            const BOOL again = WritePrivateProfileStringA("A", "Y", "2", path.c_str());
            const std::string said =
                "profile_tests: " + path + ": not saved: " + GetParam().said + "\n";
            return written == FALSE && again == FALSE ? (stderrLines.text() == said ? 0 : 2) : 1;
        },
        GetParam().unprivileged, scratch.path());

    EXPECT_NE(status, 1) << "the writes return FALSE";
    EXPECT_NE(status, 2) << "one line on stderr says why: " << GetParam().said;
    EXPECT_EQ(folderEntries(scratch.path()), entriesBefore) << "no file added or removed";
    EXPECT_EQ(readBytes(path), bytesBefore);
}

INSTANTIATE_TEST_SUITE_P(Profile, FailingWriteTest, testing::ValuesIn(kFailingWrites),
                         [](const testing::TestParamInfo<FailingWrite> &param) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix, and it must be unique, which binds the names in the table.
                             return std::string(param.param.name);
                         });

TEST(FailingWrite, ReadOnlyFileStillReads) {
    ScratchFolder scratch;
    const std::string file = storedFile(scratch, 0444);
    EXPECT_EQ(GetPrivateProfileIntA("A", "X", 0, file.c_str()), 1u);
}

TEST(FailingWrite, UnreadableFileReadsDefaultsAndIsNotReplaced) {
    ScratchFolder scratch;
    // Mode 0200 allows writing but not reading, so a write could not carry over the lines already
    // stored. The child runs unprivileged because root would read the file anyway.
    const std::string file = storedFile(scratch, 0200);
    const int status = runInChild(
        [&] {
            const bool readDefault = GetPrivateProfileIntA("A", "X", 7, file.c_str()) == 7;
            const bool refused = WritePrivateProfileStringA("A", "X", "2", file.c_str()) == FALSE;
            return readDefault && refused ? 0 : 1;
        },
        true, scratch.path());
    EXPECT_EQ(status, 0);
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(readBytes(file), kStored) << "a file it could not read is never overwritten";
}

TEST(FailingWrite, NullArgumentsAreRefused) {
    ScratchFolder scratch;
    const std::string file = storedFile(scratch, 0644);
    EXPECT_EQ(WritePrivateProfileStringA(nullptr, "X", "2", file.c_str()), FALSE);
    EXPECT_EQ(WritePrivateProfileStringA("A", nullptr, "2", file.c_str()), FALSE);
    // On Windows a null key removes the section and a null value removes the key; here both are
    // refused and the file keeps its bytes.
    EXPECT_EQ(WritePrivateProfileStringA("A", "X", nullptr, file.c_str()), FALSE);
    EXPECT_EQ(WritePrivateProfileStringA("A", "X", "2", nullptr), FALSE);
    // The default 5 is returned although the file stores X=1.
    EXPECT_EQ(GetPrivateProfileIntA(nullptr, "X", 5, file.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileIntA("A", "X", 5, nullptr), 5u);
    EXPECT_EQ(readBytes(file), kStored);
}

} // namespace
} // namespace veltrano::test
