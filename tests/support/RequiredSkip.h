// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A test that cannot run for want of something a developer's machine may lack (an X server, the
// real phone clips) skips, saying why. Where everything is known to be there (CI sets
// VELTRANO_REQUIRE_ALL=1) the same want fails the test, so nothing is skipped unnoticed.
//
//     if (!display)
//         VELTRANO_SKIP_UNLESS_REQUIRED("no X server: run under xvfb-run (package xvfb)");
#pragma once

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace veltrano::test {

inline bool everythingRequired() {
    const char *value = std::getenv("VELTRANO_REQUIRE_ALL");
    return value != nullptr && std::string_view(value) == "1";
}

} // namespace veltrano::test

// `reason` may stream several parts: "no clips in " << folder.
#define VELTRANO_SKIP_UNLESS_REQUIRED(reason)                                                      \
    do {                                                                                           \
        if (::veltrano::test::everythingRequired())                                                \
            GTEST_FAIL() << reason << " (VELTRANO_REQUIRE_ALL=1 requires it)";                     \
        GTEST_SKIP() << reason;                                                                    \
    } while (false)
