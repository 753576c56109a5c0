// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: runs the converter dialog once, modally, and ends.
#pragma once

#include "mfc/Afx.h"

class CConverterApp : public CWinApp {
public:
    CConverterApp();

    BOOL InitInstance() override;
    // Ends the run: its exit status, and why nothing was written when the run wrote nothing.
    int ExitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CConverterApp theApp;
