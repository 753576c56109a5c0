// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An advisory lock on a folder, held by every writer of a profile file in it.
//
// The folder is locked rather than the file, because each write renames a new file over the old
// one: a lock on the old file's inode would not stop a writer that opened the new one, and a lock
// file beside it would be a stray file. The folder's inode outlives every rename, exists before
// the profile file does, and is already open for syncing the rename.
#pragma once

#include <chrono>
#include <optional>

namespace veltrano::win32::profile {

class FolderLock {
public:
    // Takes the exclusive lock on the open folder, waiting for other holders as long as they keep
    // replacing `fileName` in it (they are writing, only slowly: giving up would lose this write),
    // but no more than `patience` after its last replacement and `longest` in all: a hung process,
    // or one that never stops writing, must not hang this one. Nothing when the lock could not be
    // had in time; with no patience the lock is tried once.
    // Where the file system cannot lock a folder at all (NFS only locks files opened for
    // writing), the writer goes on unlocked: the rename still keeps the file whole, and never
    // saving would be worse than losing a race with another instance.
    static std::optional<FolderLock> acquire(int folderFd, const char *fileName,
                                             std::chrono::milliseconds patience,
                                             std::chrono::milliseconds longest);

    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&) = delete;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock();

    // False where the file system could not lock the folder and the writer goes on unlocked.
    bool held() const { return m_folderFd >= 0; }

private:
    explicit FolderLock(int folderFd) : m_folderFd(folderFd) {}

    int m_folderFd;
};

} // namespace veltrano::win32::profile
