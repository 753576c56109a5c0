// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets or removes one environment variable for the life of the object, then restores it.
//
//     EnvironmentOverride home("XDG_CONFIG_HOME", scratch.settingsHome());
//     EnvironmentOverride noDisplay("DISPLAY", nullptr);
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace veltrano::test {

class EnvironmentOverride {
public:
    // A null value removes the variable.
    EnvironmentOverride(std::string name, const char *value);
    EnvironmentOverride(std::string name, const std::string &value)
        : EnvironmentOverride(std::move(name), value.c_str()) {}
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

} // namespace veltrano::test
