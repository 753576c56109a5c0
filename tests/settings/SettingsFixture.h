// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A settings test's own Windows directory.
#pragma once

#include <gtest/gtest.h>

#include "support/StoredSettings.h"
#include "win32/profile/ProfileTestSupport.h"

namespace veltrano::test {

class SettingsTest : public testing::Test {
protected:
    std::string settingsFile() const { return m_folder.file(kSettingsFileName); }

    ScratchFolder m_folder;
    EnvironmentOverride m_configHome{"XDG_CONFIG_HOME", m_folder.path()};
};

} // namespace veltrano::test
