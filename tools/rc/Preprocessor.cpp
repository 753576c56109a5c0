// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Preprocessor.h"

#include <fstream>

#include "Lexer.h"

namespace veltrano::rc {
namespace {

// Turns a script and the files it includes into one list of tokens, while filling the Symbols with
// their #defines. readFile goes through a file line by line: # lines go to directive, which can
// reach readFile again through include, and the script's other lines join the list unless a
// condition switches them off. The conditions and the list of files read are shared by the whole
// recursion, but each file has its own Lexer. The script has depth 0, so a file at depth 16 is
// read but cannot include another, which also stops a file that includes itself.
constexpr int kMaxIncludeDepth = 16;

std::string trimmedDirective(const std::string &line) {
    std::size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : line.substr(start);
}

// Lines skipped before they are read as tokens: #pragma, and system headers (<windows.h>),
// whose names are built in.
bool isSkippedDirective(const std::string &directive) {
    std::size_t pos = directive.find_first_not_of(" \t", 1);
    if (pos == std::string::npos) {
        return false;
    }
    if (directive.compare(pos, 6, "pragma") == 0) {
        return true;
    }
    if (directive.compare(pos, 7, "include") != 0) {
        return false;
    }
    pos = directive.find_first_not_of(" \t", pos + 7);
    return pos != std::string::npos && directive[pos] == '<';
}

} // namespace

std::vector<Token> Preprocessor::run(const std::filesystem::path &script) {
    std::vector<Token> tokens;
    readFile(script, 0, true, tokens);
    return tokens;
}

void Preprocessor::readFile(const std::filesystem::path &file, int depth, bool isScript,
                            std::vector<Token> &out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw CompileError({file.string(), 0}, "cannot read the file");
    }
    m_filesRead.push_back(file);
    std::size_t conditionsAtStart = m_conditions.size();
    Lexer lexer;
    std::string line;
    SourcePlace place{file.string(), 0};
    while (std::getline(in, line)) {
        ++place.line;
        if (place.line == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3); // a byte-order mark
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string text = trimmedDirective(line);
        // Inside a block comment a leading '#' is plain text. The conditions are not asked yet,
        // since #else and #endif must be read even in a part that is switched off.
        if (!lexer.insideComment() && !text.empty() && text[0] == '#') {
            if (isSkippedDirective(text)) {
                continue;
            }
            std::vector<Token> tokens;
            lexer.tokenizeLine(std::string_view(text).substr(1), place, tokens);
            directive(tokens, file, depth, out);
            continue;
        }
        if (!active()) {
            continue;
        }
        std::vector<Token> tokens;
        lexer.tokenizeLine(line, place, tokens);
        if (tokens.empty()) {
            continue;
        }
        if (!isScript) {
            throw CompileError(place, "an included file may hold # lines only");
        }
        out.insert(out.end(), tokens.begin(), tokens.end());
    }
    // The stack outlives the file, so its height is compared with that on entry: an #ifdef opened
    // in an included file cannot stay open for the file that includes it.
    if (m_conditions.size() != conditionsAtStart) {
        throw CompileError(place, "#if without #endif");
    }
}

void Preprocessor::directive(const std::vector<Token> &tokens, const std::filesystem::path &file,
                             int depth, std::vector<Token> &out) {
    SourcePlace place = tokens.empty() ? SourcePlace{file.string(), 0} : tokens.front().place;
    if (tokens.empty() || tokens.front().kind != TokenKind::Name) {
        throw CompileError(place, "expected a directive after '#'");
    }
    const std::string &name = tokens.front().text;
    // Conditionals come before the check of active(), so that an #ifdef nested in a switched-off
    // part is still pushed and its #endif does not close the outer one.
    if (name == "ifdef" || name == "ifndef" || name == "else" || name == "endif") {
        conditional(name, tokens);
    } else if (!active()) {
        return;
    } else if (name == "include") {
        include(tokens, file, depth, out);
    } else if (name == "define" || name == "undef") {
        if (tokens.size() < 2 || tokens[1].kind != TokenKind::Name) {
            throw CompileError(place, "expected a name after #" + name);
        }
        if (name == "undef") {
            m_symbols.undefine(tokens[1].text);
        } else {
            m_symbols.define(tokens[1].text, {tokens.begin() + 2, tokens.end()}, place);
        }
    } else {
        throw CompileError(place, "unsupported directive #" + name);
    }
}

void Preprocessor::conditional(const std::string &name, const std::vector<Token> &tokens) {
    const SourcePlace &place = tokens.front().place;
    if (name == "ifdef" || name == "ifndef") {
        if (tokens.size() != 2 || tokens[1].kind != TokenKind::Name) {
            throw CompileError(place, "expected one name after #" + name);
        }
        bool defined = m_symbols.isDefined(tokens[1].text);
        // For "#ifndef X" with X unknown, both defined and name == "ifdef" are false, so the part
        // is on if its surroundings are. Their state is kept for a later #else.
        m_conditions.push_back({active() && (defined == (name == "ifdef")), active(), false});
    } else if (m_conditions.empty()) {
        throw CompileError(place, "#" + name + " without #ifdef");
    } else if (name == "else") {
        Condition &condition = m_conditions.back();
        if (condition.seenElse) {
            throw CompileError(place, "second #else");
        }
        condition.seenElse = true;
        // With the parent on, #else flips the state; with the parent off, both halves stay off.
        condition.active = condition.parentActive && !condition.active;
    } else {
        m_conditions.pop_back();
    }
}

void Preprocessor::include(const std::vector<Token> &tokens, const std::filesystem::path &file,
                           int depth, std::vector<Token> &out) {
    const SourcePlace &place = tokens.front().place;
    if (tokens.size() == 2 && tokens[1].kind == TokenKind::String) {
        if (depth >= kMaxIncludeDepth) {
            throw CompileError(place, "includes nested too deeply");
        }
        // The name is relative to the folder of the including file, which need not be the
        // script's.
        readFile(file.parent_path() / tokens[1].text, depth + 1, false, out);
        return;
    }
    throw CompileError(place, "expected \"file\" or <file> after #include");
}

} // namespace veltrano::rc
