// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Allowed: the window layer includes Qt and its own internal headers.
#include <QWidget>

#include "win32/MessageLoop.h"
#include "win32/profile/WinProfile.h"
