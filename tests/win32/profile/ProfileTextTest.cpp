// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The two encodings of a profile file: what a UTF-16 file reads as, and that every file's bytes
// come back exactly when its text is left as it was.
#include "win32/profile/ProfileText.h"

#include <gtest/gtest.h>

namespace veltrano::test {
namespace {

using win32::profile::decodeProfileText;
using win32::profile::encodeProfileText;
using win32::profile::TextEncoding;

struct TextCase {
    const char *name;
    std::string bytes;
    TextEncoding encoding;
    std::string text; // as the profile functions read it
};

const TextCase kTextCases[] = {
    {"CodePage", "[A]\r\nX=\xE6\x97\xA5\n", TextEncoding::CodePage, "[A]\r\nX=\xE6\x97\xA5\n"},
    {"BigEndianMarkIsNoMark", std::string("\xFE\xFF\0[", 4), TextEncoding::CodePage,
     std::string("\xFE\xFF\0[", 4)},
    {"Utf16", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0\xE5\x65", 14), TextEncoding::Utf16,
     "[A]\r\n\xE6\x97\xA5"},
    {"Utf16SurrogatePair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TextEncoding::Utf16,
     "\xF0\x9F\x98\x80"},
    // Not well formed, yet kept: a lone surrogate and a last odd byte.
    {"Utf16LoneSurrogateAndOddByte", std::string("\xFF\xFE\x00\xD8X\0\x01", 7), TextEncoding::Utf16,
     "\xED\xA0\x80X"},
    {"Utf16MarkOnly", "\xFF\xFE", TextEncoding::Utf16, ""},
};

class ProfileTextCase : public testing::TestWithParam<TextCase> {};

TEST_P(ProfileTextCase, ReadsAsWindowsDoesAndComesBackByteForByte) {
    const auto decoded = decodeProfileText(GetParam().bytes);
    EXPECT_EQ(decoded.encoding, GetParam().encoding);
    EXPECT_EQ(decoded.text, GetParam().text);
    EXPECT_EQ(encodeProfileText(decoded), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileTextCase, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase> &param) {
                             return std::string(param.param.name);
                         });

// New text in a UTF-16 file is written in UTF-16; bytes that are no UTF-8 cannot be, and become
// the replacement character.
TEST(ProfileText, NewTextInAUtf16FileIsWrittenInUtf16) {
    auto text = decodeProfileText("\xFF\xFE");
    text.text = "X=\xE6\x97\xA5\xFF";
    EXPECT_EQ(encodeProfileText(text), std::string("\xFF\xFEX\0=\0\xE5\x65\xFD\xFF", 10));
}

} // namespace
} // namespace veltrano::test
