// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Splits the text of a script into tokens. Block comments may span lines, so the lexer keeps
// their state between the lines it is given.
#pragma once

#include <string_view>
#include <vector>

#include "Token.h"

namespace veltrano::rc {

class Lexer {
public:
    // Appends the tokens of one line (without its line break) to out.
    void tokenizeLine(std::string_view line, const SourcePlace &place, std::vector<Token> &out);
    bool insideComment() const { return m_inComment; }

private:
    bool m_inComment = false;
};

} // namespace veltrano::rc
