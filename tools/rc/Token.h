// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tokens of a resource script.
#pragma once

#include <cstdint>
#include <string>

#include "CompileError.h"

namespace veltrano::rc {

enum class TokenKind { Name, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;        // a name, a punctuation character, or a string's value
    std::int64_t number = 0; // a number's value
    SourcePlace place;

    bool is(TokenKind k, const std::string &t) const { return kind == k && text == t; }
    bool isPunct(char c) const {
        return kind == TokenKind::Punct && text.size() == 1 && text[0] == c;
    }
};

} // namespace veltrano::rc
