// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's filter notation ("text|pattern|text|pattern||") as the file dialog structure
// carries it: NUL-separated pairs ending in an empty text.
#pragma once

#include <string>

namespace veltrano::mfc {

std::string filterPairs(const char *framework);

} // namespace veltrano::mfc
