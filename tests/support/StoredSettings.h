// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The six settings the program stores, with their keys and defaults, written down once for
// every test that reads or writes the settings file.
//
//     for (const StoredSetting &s : kStoredSettings)
//         EXPECT_EQ(GetPrivateProfileIntA(s.section, s.key, -1, file), s.defaultValue) << s.key;
#pragma once

#include <array>
#include <string>
#include <vector>

namespace veltrano::test {

inline constexpr char kSettingsFileName[] = "VELTRANODlg.ini";

struct StoredSetting {
    const char *section;
    const char *key;
    int defaultValue;
};

// In the order a first run writes them.
inline constexpr std::array<StoredSetting, 6> kStoredSettings = {{
    {"EXPORT_RATE", "DATA_RATE", 64},
    {"EXPORT_RATE", "FRAAME_RATE", 12},
    {"EXPORT_SIZE", "X", 120},
    {"EXPORT_SIZE", "Y", 90},
    {"EXPORT_SIZE", "SIZE_INDEX", 2},
    {"CODEC", "3GPP", 0},
}};

// The file a first run writes: every section of the table with its defaults, a blank line
// between sections.
std::string defaultSettingsFile();

// Empty when the file holds each of the six keys exactly once, in its section, with an integer
// value; else one line per problem. Read without the program's own INI code.
std::vector<std::string> settingsProblems(const std::string &path);

} // namespace veltrano::test
