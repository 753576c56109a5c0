// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/IniEdit.h"

namespace veltrano::fuzz {

// Cuts a fuzz input at its first newline into tab-separated edit fields and the text they apply
// to.
Edit splitInput(std::string_view input) {
    Edit edit;
    const std::size_t newline = input.find('\n');
    std::string_view header = input.substr(0, newline);
    edit.text = newline == std::string_view::npos ? "" : input.substr(newline + 1);
    std::string *fields[] = {&edit.section, &edit.key, &edit.value};
    for (std::size_t i = 0; i < 3; ++i) {
        // Only the first two fields end at a tab; the value takes the rest, so "s\tk\ta\tb" gives
        // the value "a\tb".
        const std::size_t tab = i < 2 ? header.find('\t') : std::string_view::npos;
        *fields[i] = header.substr(0, tab);
        header = tab == std::string_view::npos ? std::string_view() : header.substr(tab + 1);
    }
    return edit;
}

} // namespace veltrano::fuzz
