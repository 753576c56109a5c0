// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The integer an edit's text holds, read as the framework reads it: the first 63 characters,
// leading blanks and tabs, an optional sign, then at least one digit; whatever follows the digits
// is ignored. Empty when no integer can be read or it does not fit an int.
#pragma once

#include <optional>
#include <string_view>

namespace veltrano::mfc {

constexpr std::size_t kIntegerTextLimit = 63;

std::optional<int> parseDialogInteger(std::string_view text);

} // namespace veltrano::mfc
