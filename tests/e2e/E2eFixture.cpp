// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "E2eFixture.h"

#include "win32/profile/WinProfile.h"

namespace veltrano::e2e {

int stored(const test::ScratchFolder &scratch, const char *section, const char *key, int fallback) {
    return static_cast<int>(
        GetPrivateProfileIntA(section, key, fallback, scratch.settingsFile().c_str()));
}

} // namespace veltrano::e2e
