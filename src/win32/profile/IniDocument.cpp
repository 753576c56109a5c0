// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/IniDocument.h"

#include <algorithm>
#include <utility>

namespace veltrano::win32::profile {
namespace {

// Looks up and edits entries in an INI text held as one byte string. The parsed lines hold offsets
// into those bytes, so the two members must describe the same text; splice makes every change and
// reparses at once. A lookup goes from a section header to an entry by line index, and setValue
// runs the same two searches before it replaces a value, inserts a line or appends a section.
// Indexes, line references and views taken before a splice are stale after it.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool holdsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Windows drops one pair of matching quotes around a value.
std::string_view unquoted(std::string_view value) {
    // A lone quote is its own first and last character, so the size test keeps it from passing as
    // a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A name that, once written, would read back as another line kind or another name is refused.
bool isWritableSection(std::string_view section) {
    // A ']' may stay: "a]b" is written as "[a]b]", and the parser closes a header at the last
    // bracket.
    return !section.empty() && !holdsLineBreak(section);
}

bool isWritableKey(std::string_view key) {
    // With '=' allowed, key "a=b" set to "c" would read back as key "a" with value "b=c".
    return !key.empty() && !holdsLineBreak(key) && key.find('=') == std::string_view::npos &&
           key.front() != ';' && key.front() != '[';
}

} // namespace

// m_bytes must stay declared before m_lines: members are initialised in that order and the parse
// reads m_bytes.
IniDocument::IniDocument(std::string bytes)
    : m_bytes(std::move(bytes)), m_lines(parseIniLines(m_bytes)) {}

std::optional<std::string_view> IniDocument::value(std::string_view section,
                                                   std::string_view key) const {
    const auto sectionLine = findSection(trimIniBlanks(section));
    if (!sectionLine)
        return std::nullopt;
    const auto entryLine = findEntry(*sectionLine, trimIniBlanks(key));
    if (!entryLine)
        return std::nullopt;
    // The view points into m_bytes, so a later setValue that changes the text invalidates it.
    return unquoted(m_lines[*entryLine].value.in(m_bytes));
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    section = trimIniBlanks(section);
    key = trimIniBlanks(key);
    if (!isWritableSection(section) || !isWritableKey(key) || holdsLineBreak(value))
        return false;
    const auto sectionLine = findSection(section);
    if (!sectionLine) {
        appendSection(section, key, value);
        return true;
    }
    if (const auto entryLine = findEntry(*sectionLine, key)) {
        // Copied because splice replaces m_lines. The span takes in the quotes but not the blanks
        // around the value, so k = "old" becomes k = new.
        const ByteSpan old = m_lines[*entryLine].value;
        splice(old.begin, old.end, value);
        return true;
    }
    insertEntry(lastContentLine(*sectionLine), key, value);
    return true;
}

std::optional<std::size_t> IniDocument::findSection(std::string_view name) const {
    if (name.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const IniLine &line = m_lines[i];
        if (line.kind == IniLineKind::Section &&
            equalsIgnoringAsciiCase(line.name.in(m_bytes), name))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findEntry(std::size_t sectionLine,
                                                  std::string_view name) const {
    if (name.empty())
        return std::nullopt;
    for (std::size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        const IniLine &line = m_lines[i];
        // Keys under a later section of the same name are not reached, so reads and writes agree
        // on the first one.
        if (line.kind == IniLineKind::Section)
            break;
        if (line.kind == IniLineKind::Entry && equalsIgnoringAsciiCase(line.name.in(m_bytes), name))
            return i;
    }
    return std::nullopt;
}

// The section's last line that is not blank: its header when it holds nothing else.
std::size_t IniDocument::lastContentLine(std::size_t sectionLine) const {
    std::size_t last = sectionLine;
    for (std::size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == IniLineKind::Section)
            break;
        // Blank lines before the next header thus stay below an inserted entry.
        if (m_lines[i].kind != IniLineKind::Blank)
            last = i;
    }
    return last;
}

std::string_view IniDocument::lineBreak() const {
    for (const IniLine &line : m_lines) {
        if (line.hasBreak())
            return std::string_view(m_bytes).substr(line.content.end, line.next - line.content.end);
    }
    return "\n";
}

bool IniDocument::endsInOpenLine() const {
    return !m_lines.empty() && !m_lines.back().hasBreak();
}

void IniDocument::insertEntry(std::size_t afterLine, std::string_view key, std::string_view value) {
    const IniLine &line = m_lines[afterLine];
    const std::string_view br = lineBreak();
    std::string text;
    // Without this break, adding b=1 to a text that is just "[a]" would give "[a]b=1", which
    // parses as a header and loses the entry.
    if (!line.hasBreak())
        text += br;
    text.append(key).append("=").append(value).append(br);
    splice(line.next, line.next, text);
}

// A new section goes at the end, one blank line after the text before it.
void IniDocument::appendSection(std::string_view section, std::string_view key,
                                std::string_view value) {
    const std::string_view br = lineBreak();
    std::string text;
    if (endsInOpenLine())
        text += br;
    // "x=1" gets two breaks, one to end its line and one for the blank line; "x=1\n" gets one and
    // "x=1\n\n" none.
    if (!m_lines.empty() && m_lines.back().kind != IniLineKind::Blank)
        text += br;
    text.append("[").append(section).append("]").append(br);
    text.append(key).append("=").append(value).append(br);
    splice(m_bytes.size(), m_bytes.size(), text);
}

void IniDocument::splice(std::size_t begin, std::size_t end, std::string_view replacement) {
    m_bytes.replace(begin, end - begin, replacement);
    m_lines = parseIniLines(m_bytes);
}

} // namespace veltrano::win32::profile
