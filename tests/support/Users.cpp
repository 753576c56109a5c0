// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Users.h"

#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace veltrano::test {

std::optional<uid_t> unprivilegedUser() {
    if (::geteuid() != 0)
        return ::geteuid();
    const struct passwd *nobody = ::getpwnam("nobody");
    // The number is copied out at once, because getpwnam returns storage that a later lookup may
    // overwrite.
    return nobody != nullptr ? std::optional<uid_t>(nobody->pw_uid) : std::nullopt;
}

gid_t groupOf(uid_t user) {
    const struct passwd *account = ::getpwuid(user);
    // A user without an account entry gets the group with the same number.
    return account != nullptr ? account->pw_gid : static_cast<gid_t>(user);
}

void giveTo(const std::string &folder, uid_t user) {
    if (::geteuid() != 0)
        return;
    const gid_t group = groupOf(user);
    std::error_code ignored;
    ::lchown(folder.c_str(), user, group);
    // The walk does not enter linked folders and lchown changes the link itself, so a link's
    // target outside the folder keeps its owner.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        ::lchown(entry.path().c_str(), user, group);
}

} // namespace veltrano::test
