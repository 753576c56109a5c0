// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window classes of the layer, in one list.
#pragma once

#include "win32/Window.h"

namespace veltrano::win32 {

// A window of the named class (matched without regard to case); null for an unknown class.
Window *createWindow(const WindowCreation &creation);

} // namespace veltrano::win32
