// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <random>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/UniqueFd.h"

namespace veltrano::win32::profile {
namespace {

constexpr int kNameAttempts = 32;
constexpr std::size_t kLongestKeptName = 200; // leaves room within NAME_MAX for the decoration
constexpr std::size_t kTagLength = 8;
constexpr std::string_view kSuffix = ".tmp";
// Lower case only: FAT file systems do not tell case apart.
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string temporaryPrefix(const std::string &name) {
    return "." + name.substr(0, kLongestKeptName) + ".";
}

// A hidden name next to the target carrying the writer's process id and a random tag
// (".p.ini.PID-TAG.tmp"), so a file a crash left is out of sight and is told by its shape and
// its writer from anything a person keeps there (".p.ini.20241219", ".p.ini.original").
std::string temporaryName(const std::string &name) {
    std::random_device entropy;
    std::string tag(kTagLength, ' ');
    for (char &c : tag)
        c = kAlphabet[entropy() % kAlphabet.size()];
    return temporaryPrefix(name) + std::to_string(::getpid()) + "-" + tag + std::string(kSuffix);
}

bool isTag(std::string_view text) {
    return text.size() == kTagLength && std::all_of(text.begin(), text.end(), [](char c) {
               return kAlphabet.find(c) != std::string_view::npos;
           });
}

// The writer's process id when `entry` is one of our temporary names for the file.
std::optional<pid_t> temporaryWriter(std::string_view entry, const std::string &prefix) {
    if (!entry.starts_with(prefix) || !entry.ends_with(kSuffix))
        return std::nullopt;
    entry = entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
    const std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos || dash == 0 || !isTag(entry.substr(dash + 1)))
        return std::nullopt;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + dash, pid);
    if (error != std::errc() || end != entry.data() + dash || pid <= 0)
        return std::nullopt;
    return pid;
}

bool processIsGone(pid_t pid) {
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A signal between making the temporary file and renaming it would leave the file behind, so
// the few calls of a write hold the signals that end a process back; one that came meanwhile is
// delivered as soon as the write is done.
class EndingSignalsHeldBack {
public:
    EndingSignalsHeldBack() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&ending, signal);
        pthread_sigmask(SIG_BLOCK, &ending, &m_previous);
    }
    EndingSignalsHeldBack(const EndingSignalsHeldBack &) = delete;
    EndingSignalsHeldBack &operator=(const EndingSignalsHeldBack &) = delete;
    ~EndingSignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

private:
    sigset_t m_previous;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// The temporary file, removed again unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(int folderFd, const std::string &target) : m_folderFd(folderFd) {
        for (int attempt = 0; attempt < kNameAttempts && !m_fd; ++attempt) {
            m_name = temporaryName(target);
            // 0666 lets the umask and the folder's default ACL decide, as for any new file.
            m_fd = UniqueFd(::openat(folderFd, m_name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
            if (!m_fd && errno != EEXIST)
                break;
        }
        m_created = static_cast<bool>(m_fd);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() {
        if (m_created && !m_renamed)
            ::unlinkat(m_folderFd, m_name.c_str(), 0);
    }

    bool fill(std::string_view bytes, std::optional<mode_t> mode) {
        return m_fd && writeAll(m_fd.get(), bytes) && (!mode || ::fchmod(m_fd.get(), *mode) == 0) &&
               ::fsync(m_fd.get()) == 0 && m_fd.close();
    }

    bool renameOver(const std::string &target) {
        m_renamed = ::renameat(m_folderFd, m_name.c_str(), m_folderFd, target.c_str()) == 0;
        return m_renamed;
    }

private:
    int m_folderFd;
    std::string m_name;
    UniqueFd m_fd;
    bool m_created = false;
    bool m_renamed = false;
};

} // namespace

bool replaceFileAtomically(int folderFd, const std::string &name, std::string_view bytes,
                           std::optional<mode_t> mode) {
    const EndingSignalsHeldBack heldBack;
    TemporaryFile temporary(folderFd, name);
    if (!temporary.fill(bytes, mode) || !temporary.renameOver(name))
        return false;
    // The new file is in place; a failing folder sync only leaves the rename's durability to the
    // file system, and the key does hold its new value, so it is not reported as a failure.
    ::fsync(folderFd);
    return true;
}

void removeLeftoverTemporaries(int folderFd, const std::string &name) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (folder == nullptr) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    const std::string prefix = temporaryPrefix(name);
    while (const dirent *entry = ::readdir(folder)) {
        const auto writer = temporaryWriter(entry->d_name, prefix);
        struct stat status {};
        // Only our own regular files whose writer is gone: never a folder, a link or another
        // user's file.
        if (writer && processIsGone(*writer) &&
            ::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

} // namespace veltrano::win32::profile
