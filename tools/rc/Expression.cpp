// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Expression.h"

namespace veltrano::rc {

// Walks a token list and computes numbers and style masks from it. The cursor hands out one token
// at a time and, once the list is used up, keeps returning an end token that carries the end
// place, so callers can look ahead without a bounds check and errors there still have a place.
// evaluateExpression and evaluateStyle both take their terms from evaluatePrimary, which calls
// back into evaluateExpression for parentheses. They stop at the first token that cannot continue
// the value and leave it for the caller.
const Token &TokenCursor::peek() const {
    if (atEnd()) {
        m_end.place = m_endPlace;
        return m_end;
    }
    return m_tokens[m_pos];
}

// The reference stays good after the step, since only the index moves and the token list is left
// alone.
const Token &TokenCursor::next() {
    const Token &token = peek();
    if (!atEnd()) {
        ++m_pos;
    }
    return token;
}

bool TokenCursor::acceptPunct(char c) {
    if (peek().isPunct(c)) {
        ++m_pos;
        return true;
    }
    return false;
}

void TokenCursor::expectPunct(char c, const char *what) {
    if (!acceptPunct(c)) {
        throw CompileError(place(), std::string("expected '") + c + "' " + what);
    }
}

namespace {

std::int64_t evaluatePrimary(TokenCursor &cursor, const Symbols &symbols) {
    const Token &token = cursor.next();
    switch (token.kind) {
    case TokenKind::Number:
        return token.number;
    case TokenKind::Name:
        return symbols.value(token);
    case TokenKind::Punct:
        if (token.isPunct('-')) {
            // The minus covers just the next term: -2+3 is 1, while -(2+3) is -5.
            return -evaluatePrimary(cursor, symbols);
        }
        if (token.isPunct('(')) {
            std::int64_t value = evaluateExpression(cursor, symbols);
            cursor.expectPunct(')', "to close the expression");
            return value;
        }
        break;
    default:
        break;
    }
    throw CompileError(token.place, token.kind == TokenKind::End
                                        ? "expected a number at the end of the line"
                                        : "expected a number, found '" + token.text + "'");
}

} // namespace

// Works strictly from left to right with no precedence: 1 | 1 + 1 gives (1 | 1) + 1 = 2.
std::int64_t evaluateExpression(TokenCursor &cursor, const Symbols &symbols) {
    std::int64_t value = evaluatePrimary(cursor, symbols);
    for (;;) {
        if (cursor.acceptPunct('+')) {
            value += evaluatePrimary(cursor, symbols);
        } else if (cursor.acceptPunct('-')) {
            value -= evaluatePrimary(cursor, symbols);
        } else if (cursor.acceptPunct('|')) {
            // Both sides are cut to 32 bits first, so the result is never negative: -1 | 0 gives
            // 4294967295.
            value = static_cast<std::int64_t>(
                static_cast<std::uint32_t>(value) |
                static_cast<std::uint32_t>(evaluatePrimary(cursor, symbols)));
        } else {
            return value;
        }
    }
}

StyleBits evaluateStyle(TokenCursor &cursor, const Symbols &symbols) {
    StyleBits bits;
    do {
        if (cursor.peek().is(TokenKind::Name, "NOT")) {
            cursor.next();
            bits.cleared |= static_cast<std::uint32_t>(evaluatePrimary(cursor, symbols));
        } else {
            // Takes single terms, because evaluateExpression would swallow the '|' and then meet
            // NOT as an ordinary name. A sum therefore needs parentheses here.
            bits.set |= static_cast<std::uint32_t>(evaluatePrimary(cursor, symbols));
        }
    } while (cursor.acceptPunct('|'));
    return bits;
}

} // namespace veltrano::rc
