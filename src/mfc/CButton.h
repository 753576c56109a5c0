// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Wrapper of a button control.
#pragma once

#include "mfc/CWnd.h"

class CButton : public CWnd {};
