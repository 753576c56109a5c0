// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Planted: the window layer includes the framework built on it.
#include "mfc/CString.h"
