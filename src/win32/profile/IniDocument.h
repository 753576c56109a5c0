// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An INI text that can be looked up and edited in place: every byte an edit does not touch stays.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/profile/IniLines.h"

namespace veltrano::win32::profile {

class IniDocument {
public:
    // Takes any bytes; text that is no INI simply holds no entries.
    explicit IniDocument(std::string bytes);

    // The value of the first matching key in the first matching section (names compared without
    // regard to ASCII case, blanks around them ignored), without its blanks and one pair of
    // matching quotes around it. Nothing when the section or the key is missing.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // Sets the value of that key, adding it after its section's last non-blank line, or a new
    // section at the end, when missing. New lines take the text's first line break. Returns false
    // and changes nothing when the names or the value could not be read back as written.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);

    const std::string &bytes() const { return m_bytes; }

private:
    std::optional<std::size_t> findSection(std::string_view name) const;
    std::optional<std::size_t> findEntry(std::size_t sectionLine, std::string_view name) const;
    std::size_t lastContentLine(std::size_t sectionLine) const;
    std::string_view lineBreak() const;
    bool endsInOpenLine() const;

    void insertEntry(std::size_t afterLine, std::string_view key, std::string_view value);
    void appendSection(std::string_view section, std::string_view key, std::string_view value);
    void splice(std::size_t begin, std::size_t end, std::string_view replacement);

    std::string m_bytes;
    std::vector<IniLine> m_lines;
};

} // namespace veltrano::win32::profile
