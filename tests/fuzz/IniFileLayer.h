// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The profile functions on a real file must agree with the in-memory INI text they wrap.
#pragma once

#include "fuzz/IniEdit.h"

namespace veltrano::fuzz {

// Writes the edit's text to a scratch file, then checks that GetPrivateProfileIntA reads what the
// text holds and that WritePrivateProfileStringA accepts, refuses and writes exactly what the
// in-memory edit does. Names and values holding a NUL cannot reach the C functions and are skipped.
void checkFileLayer(const Edit &edit, Violations &out);

} // namespace veltrano::fuzz
