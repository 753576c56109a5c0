// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The system's font configuration, loaded for the toolkit before it first needs a font.
#pragma once

namespace veltrano::win32 {

// Loads the configuration the font library would load by itself, without the second reading of
// its every template file that only its listing tool uses. Leaves the library to its own start
// (with its fallbacks and warnings) when the configuration does not load or names no cache.
// Only before the toolkit's application exists: a configuration in use is never replaced.
void loadFontConfiguration();

} // namespace veltrano::win32
