// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Who a test runs the program or a child as, so that file permissions hold even for root.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace veltrano::test {

// Ourselves when we are not root, else "nobody"; nothing when we are root and there is no such
// user.
std::optional<uid_t> unprivilegedUser();
// Hands the folder and everything in it to `user` and its group (a no-op unless we are root).
void giveTo(const std::string &folder, uid_t user);
// The user's own group.
gid_t groupOf(uid_t user);

} // namespace veltrano::test
