// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a script and the files it includes: handles the # lines and gives the tokens of the rest.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Symbols.h"

namespace veltrano::rc {

class Preprocessor {
public:
    explicit Preprocessor(Symbols &symbols) : m_symbols(symbols) {}

    // The tokens of the script; included files may hold # lines only.
    std::vector<Token> run(const std::filesystem::path &script);
    // Every file read, the script first.
    const std::vector<std::filesystem::path> &filesRead() const { return m_filesRead; }

private:
    struct Condition {
        bool active;
        bool parentActive;
        bool seenElse;
    };

    void readFile(const std::filesystem::path &file, int depth, bool isScript,
                  std::vector<Token> &out);
    void directive(const std::vector<Token> &tokens, const std::filesystem::path &file, int depth,
                   std::vector<Token> &out);
    void conditional(const std::string &name, const std::vector<Token> &tokens);
    void include(const std::vector<Token> &tokens, const std::filesystem::path &file, int depth,
                 std::vector<Token> &out);
    bool active() const { return m_conditions.empty() || m_conditions.back().active; }

    Symbols &m_symbols;
    std::vector<Condition> m_conditions;
    std::vector<std::filesystem::path> m_filesRead;
};

} // namespace veltrano::rc
