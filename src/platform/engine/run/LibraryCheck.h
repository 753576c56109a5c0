// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up check: do the FFmpeg libraries found at run time hold every part the engine uses?
#pragma once

#include <string>

namespace veltrano::platform::engine {

// Empty when all is there; else the missing part, e.g. "the AVI muxer".
std::string missingLibraryPart();

} // namespace veltrano::platform::engine
