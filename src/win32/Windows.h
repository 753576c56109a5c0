// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window system as the program sees it: types, messages, styles, controls, dialogs, painting,
// resources and the profile functions.
#pragma once

#include "win32/CommCtrl.h"
#include "win32/CommDlg.h"
#include "win32/ShellApi.h"
#include "win32/WinTypes.h"
#include "win32/WinUser.h"
#include "win32/profile/WinProfile.h"
