// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/output/HiddenFiles.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <random>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano::platform::engine {
namespace {

constexpr std::string_view kPrefix = ".veltrano-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kTagLength = 8;
// Lower case only: FAT file systems do not tell case apart.
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

bool isTag(std::string_view text) {
    if (text.size() != kTagLength) {
        return false;
    }
    for (const char c : text) {
        if (kAlphabet.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool processIsGone(long pid) {
    return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Takes the file's lock to be sure no export still writes it; a process in another pid
// namespace (a container sharing the folder) holds its lock although its id means nothing here.
void removeIfStale(int folderFd, const char *name) {
    const int fd = ::openat(folderFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlinkat(folderFd, name, 0);
    }
    ::close(fd);
}

} // namespace

std::string hiddenTemporaryName() {
    static std::random_device seed;
    std::mt19937_64 generator(seed());
    std::string tag(kTagLength, ' ');
    for (char &c : tag) {
        c = kAlphabet[generator() % kAlphabet.size()];
    }
    return std::string(kPrefix) + std::to_string(::getpid()) + "-" + tag + std::string(kSuffix);
}

bool isHiddenTemporaryName(const std::string &name, long &pid) {
    std::string_view text = name;
    if (!text.starts_with(kPrefix) || !text.ends_with(kSuffix)) {
        return false;
    }
    text = text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos || dash == 0 || !isTag(text.substr(dash + 1))) {
        return false;
    }
    const auto digits = text.substr(0, dash);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() && pid > 0;
}

bool lockTemporaryFile(int fd) {
    // Where the file system has no locks, the process id alone tells a running export's file.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP;
}

void removeStaleTemporaryFiles(int folderFd) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (folder == nullptr) {
        if (listFd >= 0) {
            ::close(listFd);
        }
        return;
    }
    while (const dirent *entry = ::readdir(folder)) {
        long pid = 0;
        if (isHiddenTemporaryName(entry->d_name, pid) && processIsGone(pid)) {
            removeIfStale(folderFd, entry->d_name);
        }
    }
    ::closedir(folder);
}

} // namespace veltrano::platform::engine
