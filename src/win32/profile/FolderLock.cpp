#include "win32/profile/FolderLock.h"

#include <cerrno>
#include <thread>
#include <utility>

#include <sys/file.h>

namespace veltrano::win32::profile {
namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(2);

// The answers of a file system that has no locks for this folder, as opposed to a busy lock.
bool cannotLockHere(int error) {
    return error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

} // namespace

std::optional<FolderLock> FolderLock::acquire(int folderFd, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        if (cannotLockHere(errno))
            return FolderLock(-1);
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(kRetryInterval);
    }
    return FolderLock(folderFd);
}

FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_folderFd(std::exchange(other.m_folderFd, -1)) {}

FolderLock::~FolderLock() {
    if (m_folderFd >= 0)
        ::flock(m_folderFd, LOCK_UN);
}

} // namespace veltrano::win32::profile
