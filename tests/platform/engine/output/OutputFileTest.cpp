// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/output/OutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformTestSupport.h"
#include "support/ProgramRun.h"
#include "support/RequiredSkip.h"
#include "support/Users.h"

namespace {

using veltrano::platform::engine::EngineError;
using veltrano::platform::engine::OutputFile;
using namespace veltrano::platform::test;
using namespace veltrano::test;

// Checks how an output file is created, written and committed, using real files in scratch
// folders. The parameterized tests run once for each kind of temporary: they place older files,
// create the output, write through its descriptor, then commit or drop it and compare the folder's
// listing. Until the commit the target must keep its older contents, so order matters in these
// tests. The plain tests cover targets that must be refused and leftovers of another user, for
// which root has to give a file away.
class OutputFileTest : public testing::TestWithParam<OutputFile::Temporary> {
protected:
    // The result is not committed yet: the caller decides between commit() and destruction. A
    // failed create gives null, so check the pointer before using it. The checks are EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<OutputFile> writeTemporary(const std::string &contents) {
        EngineError error;
        auto file = OutputFile::create(m_folder.file("movie.AVI"), error, GetParam());
        EXPECT_FALSE(error.failed()) << error.reason;
        if (file) {
            EXPECT_EQ(write(file->descriptor(), contents.data(), contents.size()),
                      static_cast<ssize_t>(contents.size()));
        }
        return file;
    }

    // gtest builds a new fixture for each test, so each starts with its own folder and can compare
    // the whole listing.
    ScratchFolder m_folder;
};

// The process's umask for the life of the object.
class UmaskScope {
public:
    // umask() returns the mask it replaces. It belongs to the whole process, so without the
    // destructor later tests would inherit this one.
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

TEST_P(OutputFileTest, CommitReplacesTheOlderFileInOneStep) {
    writeBytes(m_folder.file("movie.AVI"), "older");
    auto file = writeTemporary("newer");
    ASSERT_TRUE(file);
    EXPECT_EQ(readBytes(m_folder.file("movie.AVI")), "older");
    // Both kinds pass here: a temporary without a name adds no entry, and a named one must start
    // with a dot.
    for (const std::string &name : m_folder.entries()) {
        EXPECT_TRUE(name == "movie.AVI" || name.front() == '.') << name << " is not hidden";
    }
    EXPECT_FALSE(file->commit().failed());
    // Destroying the object after a commit must not take the committed file away, so the checks
    // follow the reset.
    file.reset();
    EXPECT_EQ(readBytes(m_folder.file("movie.AVI")), "newer");
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"movie.AVI"});
}

TEST_P(OutputFileTest, AbandonedFileLeavesNothing) {
    writeBytes(m_folder.file("movie.AVI"), "older");
    writeTemporary("partial").reset();
    EXPECT_EQ(readBytes(m_folder.file("movie.AVI")), "older");
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"movie.AVI"});
}

TEST_P(OutputFileTest, MissingFolderIsDirNotFound) {
    EngineError error;
    EXPECT_EQ(OutputFile::create(m_folder.file("none/movie.AVI"), error, GetParam()), nullptr);
    EXPECT_EQ(error.code, dirNFErr);
}

// Exactly, whatever the umask would make of a new file: a file shared with the group or with
// everyone (0664, 0666) stays so under the usual umask 022.
TEST_P(OutputFileTest, ReplacedFileKeepsItsPermissions) {
    const UmaskScope usualMask(022);
    // Under umask 022 a file created with 0664 or 0666 gets 0644, so these two fail if the mode is
    // not set explicitly. Every mode here lets the owner write, as a read-only target would be
    // refused.
    for (const mode_t mode : {0600, 0640, 0755, 0664, 0666}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
        writeBytes(m_folder.file("movie.AVI"), "older");
        ::chmod(m_folder.file("movie.AVI").c_str(), mode);
        auto file = writeTemporary("newer");
        ASSERT_TRUE(file);
        EXPECT_FALSE(file->commit().failed());
        struct stat status {};
        ASSERT_EQ(::stat(m_folder.file("movie.AVI").c_str(), &status), 0);
        // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100664
        // becomes 0664.
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
}

// Hidden names are the program's own and short: a name that fits fits with its temporary file.
TEST_P(OutputFileTest, NameNearTheLimitIsWritten) {
    // 251 letters and ".AVI" make 255 bytes, the usual limit for one name on Linux. A temporary
    // named after the target with anything added would be too long.
    const std::string target = m_folder.file(std::string(251, 'n') + ".AVI");
    EngineError error;
    auto file = OutputFile::create(target, error, GetParam());
    ASSERT_TRUE(file) << error.reason;
    EXPECT_FALSE(file->commit().failed());
    EXPECT_EQ(readBytes(target), "");
}

struct Obstacle {
    const char *name;
    void (*place)(const std::string &path);
    OSErr code;
    const char *reasonPart;
};

// Passes only if create itself gives null, with the code and a reason containing reasonPart;
// nothing is written or committed.
void expectRefused(const std::string &target, OSErr code, const char *reasonPart) {
    EngineError error;
    EXPECT_EQ(OutputFile::create(target, error, OutputFile::Temporary::Unnamed), nullptr);
    EXPECT_EQ(error.code, code);
    EXPECT_NE(error.reason.find(reasonPart), std::string::npos) << error.reason;
}

TEST(OutputFileObstacle, FailsBeforeAnythingIsWritten) {
    const Obstacle obstacles[] = {
        {"ReadOnlyOlderFile",
         [](const std::string &path) {
             // Replacing a file by rename needs write permission on the folder, not on the file,
             // so mode 0444 alone would not stop it.
             writeBytes(path, "older");
             ::chmod(path.c_str(), 0444);
         },
         permErr, "read-only"},
        {"Folder", [](const std::string &path) { ::mkdir(path.c_str(), 0755); }, notAFileErr,
         "folder"},
    };
    for (const Obstacle &obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        // A new folder for each obstacle, so the listing below can hold nothing but the obstacle
        // itself.
        ScratchFolder folder;
        obstacle.place(folder.file("movie.AVI"));
        expectRefused(folder.file("movie.AVI"), obstacle.code, obstacle.reasonPart);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"movie.AVI"});
    }
}

// Another user to give a file to, which only root can do; nothing when there is none.
std::optional<uid_t> anotherUser() {
    return ::geteuid() == 0 ? unprivilegedUser() : std::nullopt;
}

void giveFileTo(const std::string &path, uid_t user) {
    // ASSERT leaves only this helper when it fails; the calling test goes on.
    ASSERT_EQ(::chown(path.c_str(), user, groupOf(user)), 0) << path;
}

constexpr char kNeedsAnotherUser[] =
    "needs root and the user nobody to give a file to another user";

TEST(OutputFileObstacle, AnotherUsersFileIsNotReplacedEvenByRoot) {
    const auto other = anotherUser();
    if (!other)
        VELTRANO_SKIP_UNLESS_REQUIRED(kNeedsAnotherUser);
    ScratchFolder folder;
    writeBytes(folder.file("movie.AVI"), "older");
    giveFileTo(folder.file("movie.AVI"), *other);
    // Root passes the system's permission checks, so this refusal has to come from looking at the
    // file's owner.
    expectRefused(folder.file("movie.AVI"), permErr, "another user");
    EXPECT_EQ(readBytes(folder.file("movie.AVI")), "older");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"movie.AVI"});
}

// The id of a process that has ended.
long endedProcess() {
    ChildProcess child([] { return 0; });
    // Waiting also reaps the child. Until then its id would still belong to an existing process.
    child.wait();
    return child.pid();
}

// Hidden files that killed exports left are removed; a running export's never: its process is
// alive, or (in another pid namespace) it holds the file's lock.
TEST_P(OutputFileTest, RemovesWhatKilledExportsLeftAndNothingElse) {
    const std::string ended = std::to_string(endedProcess());
    const std::string stale = ".veltrano-" + ended + "-k3qa9zt0.tmp";
    // The parent of the test process serves as a running exporter: its id is in use and is not the
    // test's own.
    const std::string running = ".veltrano-" + std::to_string(::getppid()) + "-k3qa9zt1.tmp";
    const std::string locked = ".veltrano-" + ended + "-k3qa9zt2.tmp";
    // Near misses of the pattern, which must stay: seven characters instead of eight, capitals, no
    // number for the process, and no last part at all.
    const std::vector<std::string> kept = {
        ".veltrano-" + ended + "-k3qa9zt.tmp", ".veltrano-" + ended + "-K3QA9ZT3.tmp",
        ".veltrano-x-k3qa9zt4.tmp", ".veltrano-" + ended + ".tmp"};
    for (const std::string &name : kept)
        writeBytes(m_folder.file(name), "mine");
    writeBytes(m_folder.file(stale), "partial");
    writeBytes(m_folder.file(running), "partial");
    writeBytes(m_folder.file(locked), "partial");
    // A flock belongs to the open file, not to the process, so it also conflicts with a second
    // open of the same file from within this test.
    const int lockedFd = ::open(m_folder.file(locked).c_str(), O_RDWR);
    ASSERT_EQ(::flock(lockedFd, LOCK_EX), 0);

    auto file = writeTemporary("newer");
    ASSERT_TRUE(file);
    ::close(lockedFd);
    // The lock is gone by now, yet the locked file is still expected below: cleaning up belongs to
    // create, not to commit.
    EXPECT_FALSE(file->commit().failed());
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {running, locked, "movie.AVI"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(m_folder.entries(), expected);
}

// A file of another user that looks like a killed export's is theirs to remove, even when root
// exports into a folder they share; root's own leftover goes.
TEST(OutputFileCleanup, AnotherUsersLeftoverStaysEvenForRoot) {
    const auto other = anotherUser();
    if (!other)
        VELTRANO_SKIP_UNLESS_REQUIRED(kNeedsAnotherUser);
    const std::string ended = std::to_string(endedProcess());
    // Both names carry the same ended process, so only the owner tells the two files apart.
    const std::string theirs = ".veltrano-" + ended + "-k3qa9zt0.tmp";
    const std::string mine = ".veltrano-" + ended + "-k3qa9zt1.tmp";
    ScratchFolder folder;
    writeBytes(folder.file(theirs), "their partial export");
    giveFileTo(folder.file(theirs), *other);
    writeBytes(folder.file(mine), "partial");

    EngineError error;
    auto file = OutputFile::create(folder.file("movie.AVI"), error);
    ASSERT_TRUE(file) << error.reason;
    EXPECT_FALSE(file->commit().failed());
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{theirs, "movie.AVI"}));
    EXPECT_EQ(readBytes(folder.file(theirs)), "their partial export");
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputFileTest,
                         testing::Values(OutputFile::Temporary::Unnamed,
                                         OutputFile::Temporary::HiddenName),
                         [](const auto &testInfo) {
                             return testInfo.param == OutputFile::Temporary::Unnamed
                                        ? std::string("Unnamed")
                                        : std::string("HiddenName");
                         });

} // namespace
