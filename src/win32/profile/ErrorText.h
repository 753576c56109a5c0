// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The system's words for the last error, as a reason on stderr gives them.
#pragma once

#include <cerrno>
#include <string>
#include <system_error>

namespace veltrano::win32::profile {

inline std::string errorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

inline std::string lastErrorText() {
    return errorText(errno);
}

} // namespace veltrano::win32::profile
