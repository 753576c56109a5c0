// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One fuzz input of the profile checks: an edit and the INI text it applies to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::fuzz {

using Violations = std::vector<std::string>;

struct Edit {
    std::string section;
    std::string key;
    std::string value;
    std::string text; // the INI bytes
};

// The first line is "section<TAB>key<TAB>value" (missing fields are empty); the text is every
// byte after its '\n', none when there is no '\n'.
Edit splitInput(std::string_view input);

} // namespace veltrano::fuzz
