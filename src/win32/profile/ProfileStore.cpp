// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/ProfileStore.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <utility>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/AtomicFileWriter.h"
#include "win32/profile/ConfigDirectory.h"
#include "win32/profile/ErrorText.h"
#include "win32/profile/FolderLock.h"
#include "win32/profile/IniDocument.h"
#include "win32/profile/ProfileText.h"
#include "win32/profile/RegularFile.h"
#include "win32/profile/TrustedFolder.h"
#include "win32/profile/UniqueFd.h"
#include "win32/profile/UnsavedNotice.h"

namespace veltrano::win32::profile {
namespace {

// Long enough for any sane writer to finish one write; a writer that hangs must not hang us, and
// one that never stops writing must not either.
constexpr std::chrono::milliseconds kLockPatience{5000};
constexpr std::chrono::milliseconds kLongestLockWait{15000};

// A holder that hangs costs a run one wait, not one for each key: once a write has given up on
// the lock, later writes only try it.
std::atomic<bool> g_lockWaitSpent{false};

// Where a write goes: the open folder and the file's name in it.
struct WritePlace {
    UniqueFd folder;
    std::string name;
};

// The folder part ("." when there is none) and the file name of a path.
std::pair<std::string, std::string> splitPath(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Opens the folder of `path`, relative to `startFd`; the refusal when it may not be written in.
std::string openPlace(int startFd, const std::string &path, WritePlace &place) {
    auto [folder, name] = splitPath(path);
    if (name.empty() || name == "." || name == "..")
        return "it names a folder";
    FolderOpening opened = openTrustedFolder(startFd, folder, MissingFolders::Refuse);
    if (!opened.refusal.empty())
        return opened.refusal;
    place = {std::move(opened.folder), std::move(name)};
    return {};
}

// A profile file that is a symbolic link (kept in a dotfiles folder, say) is written where the
// link points, so the link itself survives the rename; the folder it leads to must pass the
// same checks. Only the running user's own link is followed, as the kernel's protected symlinks
// have it: a link someone else planted in a shared or inherited settings folder (`sudo -E`) must
// not steer root's write onto a system file. A link to nothing is not followed into a new file.
std::string followOwnLinks(WritePlace &place) {
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return links > 0         ? "its symbolic link leads to nothing"
                   : errno == ENOENT ? std::string() // a new file is made
                                     : lastErrorText();
        if (!S_ISLNK(status.st_mode))
            return {};
        if (status.st_uid != ::geteuid())
            return "it is another user's symbolic link";
        if (links == kMostSymbolicLinks)
            return "its symbolic links lead round in a loop";
        const auto target = linkTarget(place.folder.get(), place.name);
        if (!target)
            return "its symbolic link cannot be read: " + lastErrorText();
        WritePlace next;
        if (std::string refusal = openPlace(place.folder.get(), *target, next); !refusal.empty())
            return "its symbolic link leads to " + *target + ", where " + refusal;
        place = std::move(next);
    }
}

// Only the running user's own file, with its owner's write bit set, is replaced: a rename
// would replace even a read-only file, and root passes every access check, so neither a
// read-only file nor another user's file that a symlink leads to is ever written.
std::string replacementRefusal(int folderFd, const FileSnapshot &file) {
    if (::faccessat(folderFd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return "its folder may not be written: " + lastErrorText();
    if (file.exists && file.owner != ::geteuid())
        return "the file belongs to another user";
    if (file.exists && (file.mode & S_IWUSR) == 0)
        return "the file is read-only";
    return {};
}

// The file's bytes with the key set, in the file's own encoding; nothing when the entry could
// not be stored as given.
std::optional<std::string> editedBytes(const FileSnapshot &file, std::string_view section,
                                       std::string_view key, std::string_view value) {
    ProfileText text = decodeProfileText(file.bytes);
    IniDocument document(std::move(text.text));
    if (!document.setValue(section, key, value))
        return std::nullopt;
    text.text = document.bytes();
    return encodeProfileText(text);
}

bool alreadyHolds(const FileSnapshot &file, std::string_view section, std::string_view key,
                  std::string_view value) {
    return file.exists && editedBytes(file, section, key, value) == file.bytes;
}

std::optional<FolderLock> lockFolder(const WritePlace &place) {
    const bool spent = g_lockWaitSpent.load();
    auto lock = FolderLock::acquire(place.folder.get(), place.name.c_str(),
                                    spent ? std::chrono::milliseconds(0) : kLockPatience,
                                    spent ? std::chrono::milliseconds(0) : kLongestLockWait);
    if (!lock)
        g_lockWaitSpent = true;
    return lock;
}

// Stores the value; empty when it is stored, else why not.
std::string storeValue(const std::string &path, std::string_view section, std::string_view key,
                       std::string_view value) {
    // Walked one name at a time, a path would reach further than the system lets any call go.
    if (path.size() >= PATH_MAX)
        return errorText(ENAMETOOLONG);
    WritePlace place;
    if (std::string refusal = openPlace(AT_FDCWD, path, place); !refusal.empty())
        return refusal;
    if (std::string refusal = followOwnLinks(place); !refusal.empty())
        return refusal;
    // A value that is already so needs no lock: writers rename whole files into place.
    if (const auto current = readRegularFile(place.folder.get(), place.name);
        current && alreadyHolds(*current, section, key, value))
        return {};
    const auto lock = lockFolder(place);
    if (!lock)
        return "another program holds the lock on its folder";
    if (lock->held())
        removeLeftoverTemporaries(place.folder.get(), place.name);
    auto file = readRegularFile(place.folder.get(), place.name);
    if (!file)
        return "it is no regular file or cannot be read";
    if (std::string refusal = replacementRefusal(place.folder.get(), *file); !refusal.empty())
        return refusal;
    const auto bytes = editedBytes(*file, section, key, value);
    if (!bytes)
        return "the entry cannot be stored as given";
    if (file->exists && *bytes == file->bytes)
        return {}; // already so: the file keeps its time stamp and nothing is synced
    if (!replaceFileAtomically(place.folder.get(), place.name, *bytes,
                               file->exists ? std::optional(file->mode) : std::nullopt))
        return lastErrorText();
    return {};
}

} // namespace

std::optional<std::string> profilePath(std::string_view fileName) {
    if (fileName.empty())
        return std::nullopt;
    if (fileName.find('/') != std::string_view::npos)
        return std::string(fileName);
    const auto folder = windowsDirectory();
    if (!folder)
        return std::nullopt;
    return *folder + "/" + std::string(fileName);
}

std::optional<std::string> readProfileValue(const std::string &path, std::string_view section,
                                            std::string_view key) {
    auto file = readRegularFile(AT_FDCWD, path);
    if (!file || !file->exists)
        return std::nullopt;
    const IniDocument document(decodeProfileText(std::move(file->bytes)).text);
    const auto value = document.value(section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool writeProfileValue(const std::string &path, std::string_view section, std::string_view key,
                       std::string_view value) {
    const std::string refusal = storeValue(path, section, key, value);
    if (!refusal.empty())
        reportUnsavedProfile(path, refusal);
    return refusal.empty();
}

} // namespace veltrano::win32::profile
