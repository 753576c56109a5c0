// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// wsprintfA's conversions and its 1024-byte limit.
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

// These tests compare wsprintfA's output with exact strings. formatted() passes its arguments on
// and checks that the returned length matches the stored text. Its buffer is larger than
// wsprintfA's 1024-byte limit, so even the cut results fit.
template <typename... Args> std::string formatted(const char *format, Args... args) {
    char buffer[1100];
    const int length = wsprintfA(buffer, format, args...);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer))) << format;
    return buffer;
}

TEST(Wsprintf, FormatsIntegers) {
    EXPECT_EQ(formatted("%d", 0), "0");
    EXPECT_EQ(formatted("%d", -7), "-7");
    EXPECT_EQ(formatted("%d", INT_MIN), "-2147483648");
    EXPECT_EQ(formatted("%i|%d", INT_MAX, 12), "2147483647|12");
    EXPECT_EQ(formatted("%u", -1), "4294967295");
    EXPECT_EQ(formatted("%x %X %#x", 255, 255, 255), "ff FF 0xff");
    EXPECT_EQ(formatted("[%5d][%-5d][%05d]", 42, 42, -42), "[   42][42   ][-0042]");
    // The h modifier keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(formatted("%hd %hu", 70000, 70000), "4464 4464");
    EXPECT_EQ(formatted("%ld %lu", -5L, 5UL), "-5 5");
}

TEST(Wsprintf, FormatsTextAndLiterals) {
    EXPECT_EQ(formatted("%s=%s", "key", "value"), "key=value");
    EXPECT_EQ(formatted("[%.2s][%-4s][%4s]", "abc", "ab", "ab"), "[ab][ab  ][  ab]");
    EXPECT_EQ(formatted("%s", static_cast<const char *>(nullptr)), "(null)");
    EXPECT_EQ(formatted("%c%c", 'o', 'k'), "ok");
    // The unknown type takes no argument, and none is passed here.
    EXPECT_EQ(formatted("100%% %q"), "100% q") << "an unknown type shows its character";
    EXPECT_EQ(formatted("end %"), "end ");
}

TEST(Wsprintf, StoresAtMost1023CharactersAndTheTerminator) {
    const std::string longText(2000, 'a');
    char buffer[1100];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str()), 1023);
    EXPECT_EQ(buffer[1023], '\0');
    // The terminator sits at index 1023, so the fill from index 1024 on must be untouched.
    EXPECT_EQ(std::string(buffer + 1024, 8), "ZZZZZZZZ");

    EXPECT_EQ(formatted("%2000d", 1).size(), 1023u) << "a width past the limit is cut too";
    // This width does not fit into an int, yet the result is cut at the same limit.
    EXPECT_EQ(formatted("%99999999999d", 1).size(), 1023u);
}

} // namespace
} // namespace veltrano::test
