// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The invariants of reading and editing a profile (INI) text, checked on arbitrary bytes.
//
// The input's first line names the edit, "section<TAB>key<TAB>value"; every byte after that
// line's '\n' is the INI text. Shared by the fuzzer and by the test that replays its corpus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::fuzz {

// Parses the text, reads keys, applies the edit in memory and through the profile functions on a
// real file, and answers the invariants that did not hold (empty when all held).
std::vector<std::string> checkIniRoundTrip(std::string_view input);

} // namespace veltrano::fuzz
