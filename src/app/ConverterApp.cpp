// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConverterApp.h"

#include <cstdio>

#include "app/ConverterDlg.h"
#include "app/RunOutcome.h"
#include "win32/WinHost.h"

// clang-format off
BEGIN_MESSAGE_MAP(CConverterApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()
// clang-format on

// No application name: the framework titles its message boxes with the executable's name.
CConverterApp::CConverterApp() = default;

CConverterApp theApp;

BOOL CConverterApp::InitInstance() {
    CConverterDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // No message loop of the framework's own follows the dialog: the application ends.
    return FALSE;
}

// The dialog has ended and the settings are written. A failure must never look like a success,
// nor a conversion with a warning like a whole one, so a person at the screen is told in one box;
// the terminal has its stderr lines.
int CConverterApp::ExitInstance() {
    const RunOutcome outcome = g_droppedOutcomes.empty()
                                   ? DescribeRunOutcome(veltrano::platform::currentMovieReport())
                                   : CombineRunOutcomes(g_droppedOutcomes);
    // Without a display the progress line is still open: it ends with the file written.
    veltrano::win32::finishTerminalLine(outcome.written.c_str());
    if (!outcome.message.empty())
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
    if (!outcome.notice.empty() && GetSystemMetrics(SM_CMONITORS) > 0)
        AfxMessageBox(outcome.notice.c_str(),
                      MB_OK | (outcome.noticeWarns ? MB_ICONWARNING : MB_ICONSTOP));
    return outcome.exitCode;
}
