// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the C++ source that holds a script's resources and registers them with the window layer.
#pragma once

#include <ostream>
#include <string>

#include "Script.h"

namespace veltrano::rc {

// scriptName appears in the generated file's heading only.
void emitSource(const Script &script, const std::string &scriptName, std::ostream &out);

} // namespace veltrano::rc
