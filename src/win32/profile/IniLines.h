// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting an INI text into classified lines, without changing or copying a byte.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace veltrano::win32::profile {

// A run of bytes inside the text, by offset so it survives copies of the text.
struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    std::string_view in(std::string_view text) const { return text.substr(begin, end - begin); }
};

enum class IniLineKind { Blank, Comment, Section, Entry, Other };

struct IniLine {
    IniLineKind kind = IniLineKind::Other;
    ByteSpan content;     // the line without its break (and without a leading UTF-8 BOM)
    std::size_t next = 0; // first byte of the following line; content.end when there is no break
    ByteSpan name;        // Section, Entry: the name without the blanks around it
    ByteSpan value;       // Entry: the value without the blanks around it

    bool hasBreak() const { return next != content.end; }
};

// Classifies every line of the text: a ';' line is a comment, "[name]" (up to the last ']') a
// section header, "key=value" (at the first '=') an entry; anything else is kept as Other and
// ignored. Takes any bytes, NUL and invalid UTF-8 included; lines end at "\n", "\r\n" or a
// "\r" alone, as Windows reads a file with CR-only line ends.
std::vector<IniLine> parseIniLines(std::string_view text);

// Blanks as Windows' profile functions skip them around names and values.
bool isIniBlank(char c);
std::string_view trimIniBlanks(std::string_view text);

} // namespace veltrano::win32::profile
