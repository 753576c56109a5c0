// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a profile value's text reads as an integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltrano::win32::profile {

// Reads an optional '+' or '-' and the decimal digits after it, up to the first other character,
// modulo 2^32 as Windows does. Text that does not begin with a number reads 0. Empty text gives
// nothing, so the caller uses its default: Win32 treats an empty value as unset.
std::optional<std::uint32_t> parseProfileInteger(std::string_view valueText);

} // namespace veltrano::win32::profile
