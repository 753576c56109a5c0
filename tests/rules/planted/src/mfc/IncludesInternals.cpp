// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Planted: the framework includes an internal header of the window layer and one of the program.
#include "app/ConverterApp.h"
#include "win32/MessageLoop.h"
#include "win32/Windows.h"
