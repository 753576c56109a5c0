// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/UniqueFd.h"

namespace veltrano::win32::profile {
namespace {

// Opens a path, checks through the same descriptor that it is a regular file, and only then reads
// until end of file, repeating a read that a signal interrupted.
bool readAll(int fd, std::string &bytes) {
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count == 0)
            return true;
        if (count < 0 && errno != EINTR)
            return false;
        if (count > 0)
            bytes.append(chunk, static_cast<std::size_t>(count));
    }
}

} // namespace

std::optional<FileSnapshot> readRegularFile(int folderFd, const std::string &path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before fstat could turn it
    // down.
    UniqueFd fd(::openat(folderFd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return errno == ENOENT ? std::optional(FileSnapshot{}) : std::nullopt;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // The mask drops the file type bits: 0100644 becomes 0644.
    FileSnapshot snapshot{true, {}, status.st_mode & 07777, status.st_uid};
    // A read that fails midway gives nothing rather than a shortened file.
    if (!readAll(fd.get(), snapshot.bytes))
        return std::nullopt;
    return snapshot;
}

} // namespace veltrano::win32::profile
