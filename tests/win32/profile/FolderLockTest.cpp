// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock that serialises writers: a second holder waits, also for a slow writer, and
// gives up when the holder has hung.
#include "win32/profile/FolderLock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "win32/profile/ProfileTestSupport.h"
#include "win32/profile/UniqueFd.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

using veltrano::win32::profile::FolderLock;
using veltrano::win32::profile::UniqueFd;

UniqueFd openFolder(const std::string &path) {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST(FolderLock, GivesUpAfterItsPatienceWhileAnotherHoldsIt) {
    ScratchFolder scratch;
    const UniqueFd holder = openFolder(scratch.path());
    const UniqueFd waiter = openFolder(scratch.path());
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
    EXPECT_FALSE(FolderLock::acquire(waiter.get(), "p.ini", std::chrono::milliseconds(30),
                                     std::chrono::milliseconds(30)));
    ASSERT_EQ(::flock(holder.get(), LOCK_UN), 0);
    {
        const auto lock = FolderLock::acquire(waiter.get(), "p.ini", std::chrono::milliseconds(30),
                                              std::chrono::milliseconds(30));
        EXPECT_TRUE(lock);
        EXPECT_NE(::flock(holder.get(), LOCK_EX | LOCK_NB), 0) << "held while the object lives";
    }
    EXPECT_EQ(::flock(holder.get(), LOCK_EX | LOCK_NB), 0) << "released with the object";
}

// Another instance that is slow, not hung, keeps replacing the file while it holds the lock: a
// write that gave up on it would be lost.
TEST(FolderLock, WaitsPastItsPatienceWhileTheHolderKeepsReplacingTheFile) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    const UniqueFd holder = openFolder(scratch.path());
    const UniqueFd waiter = openFolder(scratch.path());
    constexpr auto kPatience = std::chrono::milliseconds(300);
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
    std::atomic<bool> released{false};
    std::thread slowWriter([&] {
        const auto until = std::chrono::steady_clock::now() + 4 * kPatience;
        for (int round = 0; std::chrono::steady_clock::now() < until; ++round) {
            writeBytes(file + ".new", "[A]\nX=" + std::to_string(round) + "\n");
            std::rename((file + ".new").c_str(), file.c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        released = true;
        ::flock(holder.get(), LOCK_UN);
    });
    const auto lock = FolderLock::acquire(waiter.get(), "p.ini", kPatience, 20 * kPatience);
    slowWriter.join();
    ASSERT_TRUE(lock) << "gave up on a holder that was still writing";
    EXPECT_TRUE(released) << "had the lock while the other still held it";
}

// Nor may one that never stops writing hold this one forever.
TEST(FolderLock, GivesUpAtItsLongestWaitThoughTheHolderKeepsReplacingTheFile) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    const UniqueFd holder = openFolder(scratch.path());
    const UniqueFd waiter = openFolder(scratch.path());
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
    std::atomic<bool> waiterDone{false};
    std::thread endlessWriter([&] {
        for (int round = 0; !waiterDone; ++round) {
            writeBytes(file + ".new", "[A]\nX=" + std::to_string(round) + "\n");
            std::rename((file + ".new").c_str(), file.c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto lock = FolderLock::acquire(waiter.get(), "p.ini", std::chrono::milliseconds(100),
                                          std::chrono::milliseconds(400));
    waiterDone = true;
    endlessWriter.join();
    EXPECT_FALSE(lock);
}

// O_PATH descriptors cannot be locked, which is how NFS answers for a folder.
TEST(FolderLock, GoesOnUnlockedWhereTheFileSystemCannotLockAFolder) {
    ScratchFolder scratch;
    const UniqueFd unlockable(::open(scratch.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(unlockable);
    ASSERT_NE(::flock(unlockable.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(FolderLock::acquire(unlockable.get(), "p.ini", std::chrono::milliseconds(30),
                                    std::chrono::milliseconds(30)));
}

TEST(FolderLock, WriterWaitsForTheHolderThenWrites) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    writeBytes(file, "[A]\nX=1\n");
    const UniqueFd holder = openFolder(scratch.path());
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

    ChildProcess writer(
        [&] { return WritePrivateProfileStringA("A", "X", "2", file.c_str()) == TRUE ? 0 : 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(readBytes(file), "[A]\nX=1\n") << "no write while another holds the lock";
    ASSERT_EQ(::flock(holder.get(), LOCK_UN), 0);

    EXPECT_EQ(writer.wait(), 0);
    EXPECT_EQ(readBytes(file), "[A]\nX=2\n");
}

} // namespace
} // namespace veltrano::test
