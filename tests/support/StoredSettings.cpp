// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StoredSettings.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "support/Files.h"

namespace veltrano::test {
namespace {

std::string lower(std::string text) {
    // std::tolower is defined only for unsigned char values and EOF, so each byte is taken as
    // unsigned char; a negative char would be undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t\r");
    // Text of blanks alone ends here; substr() with npos as its start would throw.
    if (first == std::string::npos)
        return "";
    // For " 64 " the first kept character is at 1 and the last at 2, so two characters are taken.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "%d" text: an optional minus sign and at least one digit.
bool isInteger(const std::string &text) {
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    // The size test comes first because all_of is true for an empty range: "" and "-" would pass
    // without it.
    return text.size() > digits &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

using Key = std::pair<std::string, std::string>; // section, key; lower case

// Table entries are lowered just as the names read from the file are, so the comparison ignores
// case.
Key keyOf(const StoredSetting &setting) {
    return {lower(setting.section), lower(setting.key)};
}

} // namespace

std::string defaultSettingsFile() {
    std::string text;
    std::string section;
    for (const StoredSetting &setting : kStoredSettings) {
        // This counts on the entries of one section standing together in the table; a section that
        // came back later would get a second header.
        if (setting.section != section) {
            text += (text.empty() ? "[" : "\n[") + std::string(setting.section) + "]\n";
            section = setting.section;
        }
        text += std::string(setting.key) + "=" + std::to_string(setting.defaultValue) + "\n";
    }
    return text;
}

std::vector<std::string> settingsProblems(const std::string &path) {
    const auto bytes = readBytes(path);
    if (!bytes)
        return {"no settings file " + path};
    std::map<Key, int> counts;
    std::string section;
    std::vector<std::string> problems;
    std::size_t begin = 0;
    while (begin < bytes->size()) {
        // Lines end where the program's reading ends them: at LF, CRLF or a CR alone.
        const std::size_t end = std::min(bytes->find_first_of("\r\n", begin), bytes->size());
        const std::string line = trimmed(bytes->substr(begin, end - begin));
        // A CRLF gives an empty extra line, which has no '=' and is skipped. After a last line
        // without an ending, begin becomes size + 1 and the loop stops.
        begin = end + 1;
        if (line.starts_with('[') && line.find(']') != std::string::npos) {
            // For "[CODEC]" the last ']' is at 6, so five characters from 1 are taken. Text after
            // the bracket is dropped.
            section = lower(trimmed(line.substr(1, line.rfind(']') - 1)));
            continue;
        }
        const auto equals = line.find('=');
        if (line.starts_with(';') || equals == std::string::npos)
            continue;
        // A key above the first header has an empty section, so it matches nothing in the table.
        const Key key{section, lower(trimmed(line.substr(0, equals)))};
        if (std::none_of(kStoredSettings.begin(), kStoredSettings.end(),
                         [&](const StoredSetting &s) { return keyOf(s) == key; }))
            continue;
        // Counted before the value is checked, so a key with a bad value is reported for the value
        // alone and not also as missing.
        ++counts[key];
        if (!isInteger(trimmed(line.substr(equals + 1))))
            problems.push_back(key.first + "/" + key.second + " holds no integer: " + line);
    }
    for (const StoredSetting &setting : kStoredSettings) {
        const Key key = keyOf(setting);
        // operator[] makes a zero count for a key never seen, so both missing and repeated keys
        // are reported here.
        if (counts[key] != 1)
            problems.push_back(key.first + "/" + key.second + " appears " +
                               std::to_string(counts[key]) + " times");
    }
    return problems;
}

} // namespace veltrano::test
