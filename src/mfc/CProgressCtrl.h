// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Wrapper of a progress bar control.
#pragma once

#include "mfc/CWnd.h"

class CProgressCtrl : public CWnd {
public:
    int SetPos(int nPos); // the previous position
    int GetPos() const;
};
