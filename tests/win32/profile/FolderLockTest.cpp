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

// A holder that hangs costs a run one wait, not one for each key: a value already so takes no
// lock, and once a write has given up waiting, later writes of the run only try the lock. Run in
// a child of its own, as the run's memory of the wait is the process's.
TEST(FolderLock, ARunWaitsForAHungHolderOnlyOnce) {
    ScratchFolder scratch;
    const std::string file = scratch.file("p.ini");
    writeBytes(file, "[A]\nX=1\n");
    const int status = runInChild([&] {
        const UniqueFd holder = openFolder(scratch.path());
        if (::flock(holder.get(), LOCK_EX) != 0)
            return 10;
        std::atomic<bool> gaveUp{false};
        // Lets go a second after the first give-up: a write that waited again would get it.
        std::thread hungHolder([&] {
            while (!gaveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ::flock(holder.get(), LOCK_UN);
        });
        StderrCapture said;
        const BOOL alreadySo = WritePrivateProfileStringA("A", "X", "1", file.c_str());
        const BOOL waited = WritePrivateProfileStringA("A", "Y", "2", file.c_str());
        gaveUp = true;
        const BOOL triedOnce = WritePrivateProfileStringA("A", "Z", "3", file.c_str());
        hungHolder.join();
        const BOOL afterRelease = WritePrivateProfileStringA("A", "W", "4", file.c_str());
        const bool saidOnce =
            said.text() == "profile_tests: " + file +
                               ": not saved: another program holds the lock on its folder\n";
        return (alreadySo == TRUE ? 0 : 1) | (waited == FALSE ? 0 : 2) |
               (triedOnce == FALSE ? 0 : 4) | (afterRelease == TRUE ? 0 : 8) | (saidOnce ? 0 : 16);
    });
    EXPECT_EQ(status, 0) << "1: a value already so waited; 2: a hung holder's lock was had; 4: a "
                            "second write waited; 8: a later write failed; 16: not said once";
    EXPECT_EQ(readBytes(file), "[A]\nX=1\nW=4\n");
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
