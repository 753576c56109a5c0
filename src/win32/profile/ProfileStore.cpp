// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/ProfileStore.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/AtomicFileWriter.h"
#include "win32/profile/ConfigDirectory.h"
#include "win32/profile/FolderLock.h"
#include "win32/profile/IniDocument.h"
#include "win32/profile/RegularFile.h"
#include "win32/profile/UniqueFd.h"

namespace veltrano::win32::profile {
namespace {

// Long enough for any sane writer to finish one write; a writer that hangs must not hang us.
constexpr std::chrono::milliseconds kLockPatience{5000};

struct FolderAndName {
    std::string folder;
    std::string name;
};

// A profile file that is a symbolic link (kept in a dotfiles folder, say) is written where the
// link points, so the link itself survives the rename. Only the running user's own link is
// followed, as the kernel's protected symlinks have it: a link someone else planted in a shared
// or inherited settings folder (`sudo -E`) must not steer root's write onto a system file.
std::optional<std::string> resolvedTarget(const std::string &path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    if (status.st_uid != ::geteuid())
        return std::nullopt;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    return std::string(real.get());
}

std::optional<FolderAndName> splitPath(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return FolderAndName{".", path};
    if (slash + 1 == path.size())
        return std::nullopt;
    return FolderAndName{slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Only the running user's own file, with its owner's write bit set, is replaced: a rename
// would replace even a read-only file, and root passes every access check, so neither a
// read-only file nor another user's file that a symlink leads to is ever written.
bool mayReplace(int folderFd, const FileSnapshot &file) {
    if (::faccessat(folderFd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    return !file.exists || (file.owner == ::geteuid() && (file.mode & S_IWUSR) != 0);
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
    const IniDocument document(std::move(file->bytes));
    const auto value = document.value(section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool writeProfileValue(const std::string &path, std::string_view section, std::string_view key,
                       std::string_view value) {
    const auto target = resolvedTarget(path);
    const auto location = target ? splitPath(*target) : std::nullopt;
    if (!location)
        return false;
    const UniqueFd folder(
        ::open(location->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (!folder)
        return false;
    const auto lock = FolderLock::acquire(folder.get(), location->name.c_str(), kLockPatience);
    if (!lock)
        return false;
    if (lock->held())
        removeLeftoverTemporaries(folder.get(), location->name);
    auto file = readRegularFile(folder.get(), location->name);
    if (!file || !mayReplace(folder.get(), *file))
        return false;
    IniDocument document(file->bytes);
    if (!document.setValue(section, key, value))
        return false;
    if (file->exists && document.bytes() == file->bytes)
        return true; // already so: the file keeps its time stamp and nothing is synced
    return replaceFileAtomically(folder.get(), location->name, document.bytes(),
                                 file->exists ? std::optional(file->mode) : std::nullopt);
}

} // namespace veltrano::win32::profile
