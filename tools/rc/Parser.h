// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the resource statements of a script's tokens.
#pragma once

#include <filesystem>
#include <vector>

#include "Expression.h"
#include "Script.h"

namespace veltrano::rc {

class Parser {
public:
    // Files named by the script (icons) are found relative to scriptFolder.
    Parser(const std::vector<Token> &tokens, const Symbols &symbols,
           std::filesystem::path scriptFolder, SourcePlace endPlace);

    Script parse();

private:
    void resource(Script &script);
    DialogDefinition dialog(int id, bool extended);
    void dialogOption(DialogDefinition &dialog);
    ControlDefinition control();
    void place(ControlDefinition &control, bool sizeOptional);
    DialogInitDefinition dialogInit(int id);
    void stringTable(Script &script);
    IconDefinition icon(int id);

    void expectBegin(const char *what);
    bool acceptEnd();
    bool acceptName(const char *name);
    std::string string(const char *what);
    int number(const char *what, std::int64_t low, std::int64_t high);
    int coordinate() { return number("as a place in dialog units", -32768, 32767); }

    TokenCursor m_cursor;
    const Symbols &m_symbols;
    std::filesystem::path m_folder;
};

} // namespace veltrano::rc
