// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a fuzzer ends an input whose invariants did not hold: each one on stderr, then an abort,
// which libFuzzer saves as a crash with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace veltrano::fuzz {

inline void abortOnViolations(const std::vector<std::string> &violations) {
    if (violations.empty())
        return;
    for (const auto &violation : violations)
        std::fprintf(stderr, "invariant broken: %s\n", violation.c_str());
    std::abort();
}

} // namespace veltrano::fuzz
