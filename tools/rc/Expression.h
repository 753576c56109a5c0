// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads numbers, names and their sums, differences and ORs from a token stream.
#pragma once

#include <cstdint>
#include <vector>

#include "Symbols.h"

namespace veltrano::rc {

class TokenCursor {
public:
    TokenCursor(const std::vector<Token> &tokens, SourcePlace endPlace)
        : m_tokens(tokens), m_endPlace(std::move(endPlace)) {}

    const Token &peek() const;
    const Token &next();
    bool atEnd() const { return m_pos >= m_tokens.size(); }
    bool acceptPunct(char c);
    void expectPunct(char c, const char *what);
    SourcePlace place() const { return peek().place; }

private:
    const std::vector<Token> &m_tokens;
    std::size_t m_pos = 0;
    SourcePlace m_endPlace;
    mutable Token m_end;
};

std::int64_t evaluateExpression(TokenCursor &cursor, const Symbols &symbols);

// A style: terms joined by "|", where "NOT X" removes X from the default.
struct StyleBits {
    std::uint32_t set = 0;
    std::uint32_t cleared = 0;
    std::uint32_t applyTo(std::uint32_t base) const { return (base | set) & ~cleared; }
};
StyleBits evaluateStyle(TokenCursor &cursor, const Symbols &symbols);

} // namespace veltrano::rc
