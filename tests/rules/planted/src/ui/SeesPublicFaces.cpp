// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Allowed: the program includes the layers' public headers.
#include "mfc/Afx.h"
#include "platform/MovieReport.h"
#include "platform/QuickTime.h"
#include "win32/Windows.h"
