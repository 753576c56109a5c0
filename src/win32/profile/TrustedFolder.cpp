// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/TrustedFolder.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/ErrorText.h"

namespace veltrano::win32::profile {
namespace {

// Opens a folder by walking its path one name at a time, holding a descriptor on the folder
// reached so far and looking up each name from that descriptor. The names still to visit wait in a
// queue, and a symbolic link puts its target's names at the front of it. A non-empty refusal
// string from a step ends the walk and reaches the caller as the reason. Once the queue is empty,
// the folder reached is checked for owner and write permission and reopened for reading.
void prependNames(std::deque<std::string> &names, const std::string &path) {
    std::vector<std::string> parts;
    // Empty parts are skipped, so doubled, leading and trailing slashes add nothing: "a//b/" gives
    // "a" and "b". A path of slashes alone gives no names.
    for (std::size_t begin = 0; begin <= path.size();) {
        const std::size_t slash = std::min(path.find('/', begin), path.size());
        if (slash > begin)
            parts.push_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
    // The new names go before those still waiting. With "z" left to visit and a link to "p/q", the
    // queue becomes p, q, z.
    names.insert(names.begin(), parts.begin(), parts.end());
}

// The effective user counts, since that is the identity the kernel checks file access with.
bool belongsToUserOrRoot(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

// A user private group (the user's own, named after them, with no other members) lets nobody
// else write, as many systems' umask 002 relies on.
bool isOwnPrivateGroup(gid_t group) {
    if (group != ::getegid())
        return false;
    // sysconf answers -1 when the system states no size, hence the fallback.
    const long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct group entry {};
    struct group *found = nullptr;
    // A failed lookup or a group without an entry counts as not private, so the doubt ends in a
    // refusal.
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return false;
    // An empty member list passes. A listed name passes only if its account has the running user's
    // id; an unknown name does not.
    for (char **member = found->gr_mem; *member != nullptr; ++member) {
        const struct passwd *account = ::getpwnam(*member);
        if (account == nullptr || account->pw_uid != ::geteuid())
            return false;
    }
    return true;
}

bool othersMayWrite(const struct stat &status) {
    // The group database is asked only when the group bit is set and the world bit is not. Mode
    // 0775 passes in the user's own private group, 0777 never does.
    return (status.st_mode & S_IWOTH) != 0 ||
           ((status.st_mode & S_IWGRP) != 0 && !isOwnPrivateGroup(status.st_gid));
}

// An empty answer means the folder is accepted; makingRefusal, step and followLink answer in the
// same way.
std::string folderRefusal(const struct stat &status, const std::string &name) {
    if (!belongsToUserOrRoot(status.st_uid))
        return "the folder " + name + " belongs to another user";
    if (othersMayWrite(status))
        return "the folder " + name + " may be written by other users";
    return {};
}

// A folder is made only in one of the user's or root's, where others cannot remove or replace
// it (a shared folder such as /tmp keeps that promise with its sticky bit): never, say, in the
// home of the user whose environment root runs with.
std::string makingRefusal(int folderFd, const std::string &name) {
    struct stat parent {};
    if (::fstat(folderFd, &parent) != 0)
        return "the folder " + name + " cannot be made: " + lastErrorText();
    if (!belongsToUserOrRoot(parent.st_uid))
        return "the folder " + name + " would be made in another user's folder";
    if (othersMayWrite(parent) && (parent.st_mode & S_ISVTX) == 0)
        return "the folder " + name + " would be made where other users may write";
    return {};
}

// The walk from the start folder, one name at a time.
class FolderWalk {
public:
    FolderWalk(int startFd, MissingFolders missing) : m_missing(missing) {
        // The walk takes a descriptor of its own, so startFd stays the caller's to close. A
        // failure leaves m_current empty, which run reports.
        m_current = UniqueFd(::openat(startFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }

    FolderOpening run(const std::string &path) {
        if (!m_current)
            return refused("the folder cannot be opened: " + lastErrorText());
        std::deque<std::string> names;
        if (!path.empty() && path.front() == '/' && !restartAtRoot())
            return refused("the root folder cannot be opened: " + lastErrorText());
        prependNames(names, path);
        while (!names.empty()) {
            const std::string name = names.front();
            // The name leaves the queue before the step, because a link puts its target's names at
            // the front.
            names.pop_front();
            if (const std::string refusal = step(name, names); !refusal.empty())
                return refused(refusal);
        }
        return finish(path);
    }

private:
    bool restartAtRoot() {
        m_current = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        return static_cast<bool>(m_current);
    }

    std::string step(const std::string &name, std::deque<std::string> &names) {
        if (name == ".")
            return {};
        struct stat status {};
        // The link itself is examined here, not what it points to, so that followLink can check
        // its owner first.
        if (::fstatat(m_current.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || m_missing != MissingFolders::Create)
                return name + ": " + lastErrorText();
            if (std::string refusal = makingRefusal(m_current.get(), name); !refusal.empty())
                return refusal;
            // EEXIST is no failure: another process may have made the name meanwhile. The second
            // fstatat then looks at whatever is there now, which may even be a link.
            if (::mkdirat(m_current.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
                return "the folder " + name + " cannot be made: " + lastErrorText();
            if (::fstatat(m_current.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                return name + ": " + lastErrorText();
        }
        if (S_ISLNK(status.st_mode))
            return followLink(name, status, names);
        // O_NOFOLLOW makes the open fail if the name has become a link since fstatat looked at it.
        UniqueFd next(
            ::openat(m_current.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next)
            return name + ": " + lastErrorText();
        // Move assignment swaps, so the previous folder's descriptor is closed when next goes out
        // of scope.
        m_current = std::move(next);
        return {};
    }

    std::string followLink(const std::string &name, const struct stat &status,
                           std::deque<std::string> &names) {
        if (!belongsToUserOrRoot(status.st_uid))
            return "the symbolic link " + name + " belongs to another user";
        // The count runs over the whole walk, so links that point at each other end here at the
        // 41st.
        if (++m_links > kMostSymbolicLinks)
            return name + ": " + errorText(ELOOP);
        const auto target = linkTarget(m_current.get(), name);
        if (!target)
            return name + ": " + lastErrorText();
        if (!target->empty() && target->front() == '/' && !restartAtRoot())
            return "the root folder cannot be opened: " + lastErrorText();
        // m_current still holds the folder the link lies in, which is where a relative target has
        // to start.
        prependNames(names, *target);
        return {};
    }

    FolderOpening finish(const std::string &path) {
        struct stat status {};
        if (::fstat(m_current.get(), &status) != 0)
            return refused(path + ": " + lastErrorText());
        if (std::string refusal = folderRefusal(status, path); !refusal.empty())
            return refused(refusal);
        // An O_PATH descriptor cannot be read, locked or synced. Opening "." through it gives a
        // usable one for the very folder just checked, even if its path has been renamed.
        UniqueFd folder(::openat(m_current.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder)
            return refused("the folder " + path + " cannot be opened: " + lastErrorText());
        return {std::move(folder), {}};
    }

    static FolderOpening refused(std::string refusal) { return {UniqueFd(), std::move(refusal)}; }

    MissingFolders m_missing;
    UniqueFd m_current;
    int m_links = 0;
};

} // namespace

std::optional<std::string> linkTarget(int folderFd, const std::string &name) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlinkat(folderFd, name.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        // readlinkat cuts a long target without an error and adds no terminator. A full buffer may
        // therefore hold only part of it: a target of 256 bytes is read again with 512.
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

FolderOpening openTrustedFolder(int startFd, const std::string &path, MissingFolders missing) {
    return FolderWalk(startFd, missing).run(path);
}

} // namespace veltrano::win32::profile
