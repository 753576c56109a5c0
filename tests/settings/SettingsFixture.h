// A settings test's own Windows directory.
#pragma once

#include <gtest/gtest.h>

#include "win32/profile/ProfileTestSupport.h"

namespace veltrano::test {

constexpr const char *kSettingsName = "VELTRANODlg.ini";

class SettingsTest : public testing::Test {
protected:
    std::string settingsFile() const { return m_folder.file(kSettingsName); }

    ScratchFolder m_folder;
    ConfigHomeOverride m_configHome{m_folder.path()};
};

} // namespace veltrano::test
