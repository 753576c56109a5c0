// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's small rules: reading an edit's integer, the command line, the filter notation
// and the string class.
#include <string>

#include <gtest/gtest.h>

#include "mfc/CString.h"
#include "mfc/CommandLine.h"
#include "mfc/DialogInteger.h"
#include "mfc/FilterString.h"

namespace veltrano::test {
namespace {

// The limits of int are tested from both sides: 2147483647 is read, one more gives nothing. The
// lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int literal. A
// leading zero does not mean octal, full-width digits are not digits here, and a digit after 63
// blanks is too far in to be read.
TEST(DialogInteger, ReadsBlanksASignAndDigitsAndIgnoresTheRest) {
    struct Case {
        std::string text;
        std::optional<int> expected;
    };
    for (const Case &c :
         {Case{"", std::nullopt}, Case{"abc", std::nullopt}, Case{" -12x", -12}, Case{"+7", 7},
          Case{"\t3", 3}, Case{"-", std::nullopt}, Case{" ", std::nullopt}, Case{"12a", 12},
          Case{"012", 12}, Case{"-0", 0}, Case{"2147483647", 2147483647},
          Case{"2147483648", std::nullopt}, Case{"-2147483648", -2147483647 - 1},
          Case{std::string(70, '7'), std::nullopt}, Case{std::string(63, ' ') + "5", std::nullopt},
          Case{"1 2", 1}, Case{"１２", std::nullopt}}) {
        EXPECT_EQ(mfc::parseDialogInteger(c.text), c.expected) << '"' << c.text << '"';
    }
}

// The program's own name is left out. A space, a tab, a quote or an empty argument brings
// surrounding quotes, but quotes inside are not escaped: "quoted" with its quotes comes out with
// two at each end.
TEST(CommandLine, JoinsArgumentsAndQuotesThoseWithBlanksOrQuotes) {
    struct Case {
        std::vector<const char *> argv;
        std::string expected;
    };
    for (const Case &c :
         {Case{{"veltrano"}, ""}, Case{{"veltrano", "a.3gp"}, "a.3gp"},
          Case{{"veltrano", "/m/my clip.3gp"}, "\"/m/my clip.3gp\""},
          Case{{"veltrano", ""}, "\"\""}, Case{{"veltrano", "a b", "c"}, "\"a b\" c"},
          Case{{"veltrano", "tab\there"}, "\"tab\there\""},
          Case{{"veltrano", "\"quoted\""}, "\"\"quoted\"\""},
          Case{{"veltrano", "clip.3gp\""}, "\"clip.3gp\"\""}}) {
        EXPECT_EQ(mfc::joinCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.expected);
    }
    // Folder and extension are dropped, and a null name falls back to a fixed one.
    EXPECT_EQ(mfc::executableName("/usr/bin/veltrano"), "veltrano");
    EXPECT_EQ(mfc::executableName("./veltrano.bin"), "veltrano");
    EXPECT_EQ(mfc::executableName(nullptr), "veltrano");
}

TEST(FilterString, BarsBecomeNulSeparatedPairs) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs in the expected string; a plain literal would be
    // compared only up to the first one.
    EXPECT_EQ(mfc::filterPairs("3GPP(*.3gp)|*.3gp|All Files (*.*)|*.*||"),
              "3GPP(*.3gp)\0*.3gp\0All Files (*.*)\0*.*\0\0"s);
    EXPECT_EQ(mfc::filterPairs("a|*.a"), "a\0*.a\0\0"s) << "closed when the text does not";
    EXPECT_EQ(mfc::filterPairs(""), "\0\0"s);
}

TEST(CString, BehavesAsTheFrameworksString) {
    CString empty(static_cast<LPCTSTR>(nullptr));
    EXPECT_TRUE(empty.IsEmpty());
    CString path = "C:/clips/a.3gp";
    CString output = path + ".AVI";
    EXPECT_EQ(output, "C:/clips/a.3gp.AVI");
    // 14 characters of path and 4 of ".AVI".
    EXPECT_EQ(output.GetLength(), 18);
    EXPECT_STREQ(static_cast<LPCTSTR>(output), "C:/clips/a.3gp.AVI");

    CString buffer;
    // GetBuffer lends 16 writable characters, and ReleaseBuffer then takes the length up to the
    // terminating NUL, here 7.
    std::snprintf(buffer.GetBuffer(16), 16, "%s", "dropped");
    buffer.ReleaseBuffer();
    EXPECT_EQ(buffer.GetLength(), 7);
    EXPECT_FALSE(buffer.LoadString(4242)) << "no such string";
    EXPECT_EQ(buffer, "dropped") << "unchanged when there is none";
}

} // namespace
} // namespace veltrano::test
