// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object of the program's window tests: the framework starts as it does for the
// program, and its InitInstance runs the tests, so every test runs inside a started framework.
// The tests stand in for the converter's own application object, whose InitInstance would run the
// converter instead.
#pragma once

#include <string>

#include "mfc/Afx.h"

class CTestApp : public CWinApp {
public:
    BOOL InitInstance() override;

    // What m_lpCmdLine holds for the next dialog: the arguments after the program's name.
    void SetCommandLine(const std::string &commandLine);

    int m_nTestResult = 1;

private:
    std::string m_testCommandLine;
};

CTestApp &TestApp();
