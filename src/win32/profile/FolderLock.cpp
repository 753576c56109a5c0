// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/FolderLock.h"

#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace veltrano::win32::profile {
namespace {

// Takes an exclusive flock on a folder by polling, and reads a change in the profile file's inode
// or change time as a sign that other writers are making progress. The file is looked at again
// only when the patience runs out: a change buys another round, within a fixed total.
constexpr auto kRetryInterval = std::chrono::milliseconds(2);

// The answers of a file system that has no locks for this folder, as opposed to a busy lock.
bool cannotLockHere(int error) {
    return error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

// Every write renames a new file over the old one: another inode, another change time.
struct FileVersion {
    ino_t inode = 0;
    timespec changed{};
    bool operator==(const FileVersion &other) const {
        return inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

// A missing file gives the zero version, so its first creation counts as a change too.
FileVersion versionOf(int folderFd, const char *fileName) {
    struct stat status {};
    if (::fstatat(folderFd, fileName, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return {status.st_ino, status.st_ctim};
}

} // namespace

std::optional<FolderLock> FolderLock::acquire(int folderFd, const char *fileName,
                                              std::chrono::milliseconds patience,
                                              std::chrono::milliseconds longest) {
    const auto start = std::chrono::steady_clock::now();
    auto deadline = start + patience;
    FileVersion seen = versionOf(folderFd, fileName);
    while (::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        if (cannotLockHere(errno))
            return FolderLock(-1);
        if (errno != EWOULDBLOCK && errno != EINTR)
            return std::nullopt;
        const auto now = std::chrono::steady_clock::now();
        if (now >= start + longest)
            return std::nullopt;
        // With a patience of 100 ms, a file found changed at 100 moves the deadline to 200;
        // unchanged then, the wait ends.
        if (now >= deadline) {
            const FileVersion latest = versionOf(folderFd, fileName);
            if (latest == seen)
                return std::nullopt;
            seen = latest;
            deadline = now + patience;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
    // The descriptor is borrowed: the destructor unlocks it but does not close it, so the caller
    // must keep it open as long as the lock lives.
    return FolderLock(folderFd);
}

// The source is left with -1, so its destructor does not release the lock now held here.
FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_folderFd(std::exchange(other.m_folderFd, -1)) {}

FolderLock::~FolderLock() {
    if (m_folderFd >= 0)
        ::flock(m_folderFd, LOCK_UN);
}

} // namespace veltrano::win32::profile
