// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/IniRoundTrip.h"

#include <cstdint>
#include <functional>
#include <optional>

#include "fuzz/IniEdit.h"
#include "fuzz/IniFileLayer.h"
#include "win32/profile/IniDocument.h"
#include "win32/profile/IniLines.h"
#include "win32/profile/ProfileInteger.h"
#include "win32/profile/ProfileText.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::fuzz {
namespace {

using win32::profile::IniDocument;
using win32::profile::IniLineKind;
using win32::profile::trimIniBlanks;

// Splits an input into an edit and a text, then runs a series of checks that each append messages
// to one shared list, so a broken rule in one does not stop the next. Parsing, encoding and
// lookups are checked on the untouched text, then edits in memory, then the same edit on a real
// file. Every in-memory edit works on a copy, so all checks start from the same original.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Works on ASCII letters alone, whatever the locale: bytes from 0x80 up pass through unchanged.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char &c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
}

// Blanks around a name and ASCII case do not count, so " Key " and "KEY" are the same name.
bool sameName(std::string_view a, std::string_view b) {
    return lowerAscii(trimIniBlanks(a)) == lowerAscii(trimIniBlanks(b));
}

// A value that reads back exactly as written: no blanks around it, no quotes around it.
bool isCanonicalValue(std::string_view value) {
    // Quotes count only as a matching pair: a lone quote character, or a value that opens with one
    // kind and closes with the other, is not quoted.
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return trimIniBlanks(value) == value && !quoted;
}

// The lines must tile the text from the first byte after a leading BOM to the last, each name
// and value inside its line's content.
void checkLineTiling(std::string_view text, Violations &out) {
    // The offset where the next line must begin. In "a=1\nb=2" a first line whose next is 4
    // obliges the second to begin at 4; a gap or an overlap is reported.
    std::size_t expected = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    for (const auto &line : win32::profile::parseIniLines(text)) {
        const auto inside = [&](win32::profile::ByteSpan span) {
            return span.begin <= span.end && span.begin >= line.content.begin &&
                   span.end <= line.content.end;
        };
        // A next equal to expected would be a line that takes up no bytes, so it is refused: each
        // line has to move forward.
        if (line.content.begin != expected || line.content.end < line.content.begin ||
            line.next < line.content.end || line.next > text.size() || line.next == expected ||
            (line.kind == IniLineKind::Section && !inside(line.name)) ||
            (line.kind == IniLineKind::Entry && (!inside(line.name) || !inside(line.value)))) {
            out.push_back("lines do not tile the text at byte " + std::to_string(expected));
            return;
        }
        expected = line.next;
    }
    // Catches a parser that stops early, including one that returns no lines for a text that is
    // not empty.
    if (expected < text.size())
        out.push_back("lines end before the text does");
}

struct VisibleEntry {
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

// Every entry inside a section, with what a lookup of its names answers.
std::vector<VisibleEntry> visibleEntries(const IniDocument &document) {
    std::vector<VisibleEntry> entries;
    const std::string_view text = document.bytes();
    // Stays empty until the first section line, so entries above it are left out.
    std::optional<std::string_view> section;
    for (const auto &line : win32::profile::parseIniLines(text)) {
        if (line.kind == IniLineKind::Section)
            section = line.name.in(text);
        if (line.kind != IniLineKind::Entry || !section)
            continue;
        const std::string_view key = line.name.in(text);
        // The value comes from a lookup and not from this line, so a key that appears twice in a
        // section is listed twice with the same answer.
        const auto value = document.value(*section, key);
        entries.push_back({std::string(*section), std::string(key),
                           value ? std::optional<std::string>(*value) : std::nullopt});
    }
    return entries;
}

void checkLookups(const IniDocument &document, const Edit &edit, Violations &out) {
    // The optionals are compared whole: both spellings must find the same value, or both must find
    // none.
    if (document.value(edit.section, edit.key) !=
        document.value(upperAscii(edit.section), lowerAscii(edit.key)))
        out.push_back("a lookup depends on the letter case of the names");
}

// An accepted edit replaces one run of bytes inside a single line (or inserts bytes): every
// other byte of the text stays where it was.
bool changesOneLineOnly(std::string_view before, std::string_view after) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix is 2 and the suffix
    // must stay 0; counting 2 again would make the length below wrap around.
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view removed = before.substr(prefix, before.size() - prefix - suffix);
    // From "k=1\n" to "k=25\n" the removed run is "1". Only removed bytes are tested, so inserted
    // ones may contain line breaks.
    return removed.find_first_of("\r\n") == std::string_view::npos;
}

void checkOtherEntriesKept(const IniDocument &before, const IniDocument &after, const Edit &edit,
                           Violations &out) {
    // Compares lookup answers and not positions, so entries may move as long as their names still
    // give the same value. The edited key itself is passed over, in all its spellings.
    for (const auto &entry : visibleEntries(before)) {
        if (sameName(entry.section, edit.section) && sameName(entry.key, edit.key))
            continue;
        if (after.value(entry.section, entry.key) != entry.value) {
            out.push_back("the edit changed another entry's value");
            return;
        }
    }
}

void checkIntegerRoundTrip(const IniDocument &original, const Edit &edit, Violations &out) {
    // Deriving the number from the value lets a replayed input test the same number again within a
    // run, while different values reach both signs. The longest result, "-2147483648", fits the
    // buffer easily.
    const auto number = static_cast<std::int32_t>(std::hash<std::string_view>{}(edit.value));
    char text[64];
    wsprintfA(text, "%d", number);
    IniDocument document = original;
    // A refusal ends this check quietly; checkEdit tests what a refusal must leave behind.
    if (!document.setValue(edit.section, edit.key, text))
        return;
    const auto read = document.value(edit.section, edit.key);
    // The parser answers unsigned, so -1 must read back as 4294967295. A value that does not parse
    // compares unequal and is reported as well.
    if (!read || win32::profile::parseProfileInteger(*read) != static_cast<std::uint32_t>(number))
        out.push_back(std::string("the integer ") + text + " did not read back");
}

void checkEdit(const IniDocument &original, const Edit &edit, Violations &out) {
    IniDocument edited = original;
    if (!edited.setValue(edit.section, edit.key, edit.value)) {
        if (edited.bytes() != original.bytes())
            out.push_back("a refused edit changed the text");
        return;
    }
    // Parsed afresh from the bytes, so the checks see what a later reader of the text would find
    // and not state kept by the edited document.
    const IniDocument reread(edited.bytes());
    const auto value = reread.value(edit.section, edit.key);
    if (!value)
        out.push_back("the written key is not found");
    else if (isCanonicalValue(edit.value) && *value != edit.value)
        out.push_back("the written value reads back as another");
    // Still runs when the key was not found above, so one edit can report several broken rules.
    if (!changesOneLineOnly(original.bytes(), edited.bytes()))
        out.push_back("the edit changed bytes outside one line");
    checkOtherEntriesKept(original, reread, edit, out);
    // Blanks and quotes around a value are written as given but not read, so only a value that
    // reads back as itself can be written twice without a change.
    IniDocument again = edited;
    if (isCanonicalValue(edit.value) &&
        (!again.setValue(edit.section, edit.key, edit.value) || again.bytes() != edited.bytes()))
        out.push_back("writing the same value twice changed the text again");
}

// Whatever a file holds, its bytes come back exactly when its text is left as it was.
void checkEncodingRoundTrip(std::string_view bytes, Violations &out) {
    const std::string original(bytes);
    if (win32::profile::encodeProfileText(win32::profile::decodeProfileText(original)) != original)
        out.push_back("the file's bytes do not come back from its text");
}

} // namespace

std::vector<std::string> checkIniRoundTrip(std::string_view input) {
    const Edit edit = splitInput(input);
    Violations violations;
    checkLineTiling(edit.text, violations);
    checkEncodingRoundTrip(edit.text, violations);
    // The document takes the bytes as they are here, while checkFileLayer decodes them first.
    const IniDocument original(edit.text);
    checkLookups(original, edit, violations);
    checkEdit(original, edit, violations);
    checkIntegerRoundTrip(original, edit, violations);
    checkFileLayer(edit, violations);
    return violations;
}

} // namespace veltrano::fuzz
