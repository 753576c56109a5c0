// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/TestApp.h"

#include <gtest/gtest.h>

namespace {

CTestApp g_testApp;

} // namespace

CTestApp &TestApp() {
    return g_testApp;
}

BOOL CTestApp::InitInstance() {
    m_nTestResult = RUN_ALL_TESTS();
    // The tests have already run; FALSE skips the message loop.
    return FALSE;
}

void CTestApp::SetCommandLine(const std::string &commandLine) {
    // m_lpCmdLine points into this copy, so it outlives the caller's string.
    m_testCommandLine = commandLine;
    m_lpCmdLine = m_testCommandLine.data();
}
