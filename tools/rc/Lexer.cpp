// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lexer.h"

#include <cctype>
#include <string>

namespace veltrano::rc {
namespace {

// Cuts script lines into names, numbers, strings and punctuation, and drops white space and
// comments. tokenizeLine picks the kind from the next character and lets readString or readNumber
// consume the longer forms; both return the position after what they read. The lines must come in
// script order through the same Lexer, since an open block comment is remembered from one call to
// the next. Characters are cast to unsigned char before the ctype calls, which are undefined for
// negative values.
bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Expects pos on the opening quote and returns the position after the closing one. The decoded
// text is appended to value, so value should start out empty.
std::size_t readString(std::string_view line, std::size_t pos, const SourcePlace &place,
                       std::string &value) {
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            // A doubled quote stands for one quote and does not end the string: "a""b" becomes
            // a"b.
            if (pos + 1 < line.size() && line[pos + 1] == '"') {
                value += '"';
                ++pos;
                continue;
            }
            return pos + 1;
        }
        // A backslash as the last character of the line has nothing to escape; it is kept as text
        // and the loop then ends in the error for an unclosed string.
        if (c == '\\' && pos + 1 < line.size()) {
            char next = line[++pos];
            switch (next) {
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case '\\':
                value += '\\';
                break;
            case '"':
                value += '"';
                break;
            default:
                throw CompileError(place, std::string("unknown escape \\") + next);
            }
            continue;
        }
        value += c;
    }
    throw CompileError(place, "string not closed on its line");
}

// Reads a decimal or 0x number, with pos on its first digit, and returns the position after it and
// its suffix.
std::size_t readNumber(std::string_view line, std::size_t pos, const SourcePlace &place,
                       std::int64_t &value) {
    int base = 10;
    if (line.substr(pos, 2) == "0x" || line.substr(pos, 2) == "0X") {
        base = 16;
        pos += 2;
    }
    std::size_t start = pos;
    value = 0;
    // Hex letters are taken in for decimal numbers too, so that 12ab is refused as a bad digit
    // instead of being split in two.
    while (pos < line.size() && std::isxdigit(static_cast<unsigned char>(line[pos]))) {
        char c = line[pos];
        int digit = std::isdigit(static_cast<unsigned char>(c))
                        ? c - '0'
                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (digit >= base) {
            throw CompileError(place, "bad digit in number");
        }
        value = value * base + digit;
        // Testing after each digit keeps the 64-bit value from overflowing, however long the
        // number is. 0xFFFFFFFF passes and 0x100000000 does not.
        if (value > 0xFFFFFFFFLL) {
            throw CompileError(place, "number does not fit in 32 bits");
        }
        ++pos;
    }
    // Reached by a bare 0x, whose prefix has been skipped already.
    if (pos == start) {
        throw CompileError(place, "number without digits");
    }
    // Suffix letters are skipped in any number and order and do not change the value.
    while (pos < line.size() &&
           (line[pos] == 'L' || line[pos] == 'l' || line[pos] == 'U' || line[pos] == 'u')) {
        ++pos;
    }
    if (pos < line.size() && isNameChar(line[pos])) {
        throw CompileError(place, "bad character in number");
    }
    return pos;
}

} // namespace

void Lexer::tokenizeLine(std::string_view line, const SourcePlace &place, std::vector<Token> &out) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        // Comes before all other tests, so quotes and slashes inside a comment mean nothing.
        if (m_inComment) {
            std::size_t end = line.find("*/", pos);
            if (end == std::string_view::npos) {
                return;
            }
            m_inComment = false;
            pos = end + 2;
            continue;
        }
        char c = line[pos];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos;
        } else if (line.substr(pos, 2) == "//") {
            return;
        } else if (line.substr(pos, 2) == "/*") {
            m_inComment = true;
            pos += 2;
        } else if (c == '"') {
            Token token{TokenKind::String, {}, 0, place};
            pos = readString(line, pos, place, token.text);
            out.push_back(std::move(token));
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            Token token{TokenKind::Number, {}, 0, place};
            pos = readNumber(line, pos, place, token.number);
            out.push_back(std::move(token));
        } else if (isNameStart(c)) {
            std::size_t end = pos;
            while (end < line.size() && isNameChar(line[end])) {
                ++end;
            }
            out.push_back({TokenKind::Name, std::string(line.substr(pos, end - pos)), 0, place});
            // A minus sign is always a token of its own, so -1 arrives as two tokens and
            // evaluatePrimary puts them together.
            pos = end;
        } else if (std::string_view(",|+-(){}").find(c) != std::string_view::npos) {
            out.push_back({TokenKind::Punct, std::string(1, c), 0, place});
            ++pos;
        } else {
            throw CompileError(place, std::string("unexpected character '") + c + "'");
        }
    }
}

} // namespace veltrano::rc
