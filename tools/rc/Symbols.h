// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The names a script can use: the window system's own constants and the script's #defines.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Token.h"

namespace veltrano::rc {

class Symbols {
public:
    Symbols();

    void define(const std::string &name, std::vector<Token> body, const SourcePlace &place);
    void undefine(const std::string &name);
    bool isDefined(const std::string &name) const;
    // The value of a name; a #define's body is evaluated as an expression.
    std::int64_t value(const Token &name) const;

private:
    std::map<std::string, std::int64_t> m_builtins;
    std::map<std::string, std::vector<Token>> m_defines;
    mutable int m_depth = 0;
};

} // namespace veltrano::rc
