// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/ConfigDirectory.h"

#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "win32/profile/TrustedFolder.h"

namespace veltrano::win32::profile {
namespace {

// Finds the user's configuration folder from the environment, falling back on the password
// database, and creates it on request. Each source counts only when it gives an absolute path, so
// an empty or relative value is passed over like an unset one.
std::optional<std::string> absoluteEnvironment(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> passwordDatabaseHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, hence the fixed size. The strings in `entry` point
    // into this buffer, so the result is copied out before it goes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::nullopt;
    return std::string(found->pw_dir);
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
        openTrustedFolder(AT_FDCWD, *path, MissingFolders::Create);
    return path;
}

} // namespace veltrano::win32::profile
