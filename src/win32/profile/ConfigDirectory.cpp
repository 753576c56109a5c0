// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/ConfigDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano::win32::profile {
namespace {

std::optional<std::string> absoluteEnvironment(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> passwordDatabaseHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::nullopt;
    return std::string(found->pw_dir);
}

bool isDirectory(const std::string &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::optional<std::string> configDirectoryPath() {
    if (auto xdg = absoluteEnvironment("XDG_CONFIG_HOME"))
        return xdg;
    auto home = absoluteEnvironment("HOME");
    if (!home)
        home = passwordDatabaseHome();
    if (!home)
        return std::nullopt;
    return *home + "/.config";
}

std::optional<std::string> windowsDirectory() {
    auto path = configDirectoryPath();
    if (path)
        makeDirectories(*path, 0700);
    return path;
}

bool makeDirectories(const std::string &path, unsigned mode) {
    if (path.empty() || isDirectory(path))
        return !path.empty();
    // Each prefix up to a '/' in turn, then the whole path, as mkdir -p does.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return isDirectory(path);
}

} // namespace veltrano::win32::profile
