// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CWinApp.h"

#include <cstdio>

#include "mfc/AfxFunctions.h"
#include "mfc/CWnd.h"
#include "mfc/CommandLine.h"
#include "mfc/FrameworkState.h"
#include "win32/WinHost.h"

using veltrano::mfc::framework;

// Carries the program from start to exit around one application object. The constructor registers
// it in framework(), and AfxWinMain fetches it, hands it the arguments, starts the window system
// and then calls InitInstance. TRUE leads to Run and its message loop, FALSE straight to
// ExitInstance, and either result becomes the exit code once the window system has stopped.
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_appName(lpszAppName ? lpszAppName : "") {
    framework().application = this;
}

CWinApp::~CWinApp() {
    // An application object constructed later replaces this one in the state, and its registration
    // must survive this destructor.
    if (framework().application == this) {
        framework().application = nullptr;
    }
}

void CWinApp::setProcessArguments(int argc, char **argv) {
    m_exeName = veltrano::mfc::executableName(argc > 0 ? argv[0] : nullptr);
    m_commandLine = veltrano::mfc::joinCommandLine(argc, argv);
    // The public pointers refer to the member strings' own buffers, so those strings must not
    // change afterwards.
    m_pszExeName = m_exeName.c_str();
    m_pszAppName = m_appName.empty() ? m_pszExeName : m_appName.c_str();
    m_lpCmdLine = m_commandLine.data();
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

int CWinApp::Run() {
    if (!m_pMainWnd) {
        return ExitInstance();
    }
    int code = veltrano::win32::runMessageLoop();
    int exitCode = ExitInstance();
    // A nonzero code from the loop wins: 2 from the loop and 3 from ExitInstance give 2, while 0
    // and 3 give 3.
    return code != 0 ? code : exitCode;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return ::LoadIcon(m_hInstance, lpszResourceName);
}

// As the framework does, a box that names no icon gets the one that suits its buttons.
int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
    if ((nType & MB_ICONMASK) == 0) {
        UINT buttons = nType & MB_TYPEMASK;
        nType |= (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION
                                                                    : MB_ICONEXCLAMATION;
    }
    // A hidden or missing main window cannot own the box, which then opens without an owner.
    HWND owner = m_pMainWnd && ::IsWindowVisible(m_pMainWnd->GetSafeHwnd())
                     ? m_pMainWnd->GetSafeHwnd()
                     : nullptr;
    return ::MessageBox(owner, lpszPrompt, m_pszAppName, nType);
}

void CWinApp::OnHelp() {}

int AfxWinMain(int argc, char **argv) {
    CWinApp *app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "%s: the program has no application object\n",
                     veltrano::mfc::executableName(argc > 0 ? argv[0] : nullptr).c_str());
        return 1;
    }
    app->setProcessArguments(argc, argv);
    if (!veltrano::win32::startWindowSystem(argc > 0 ? argv[0] : nullptr)) {
        std::fprintf(stderr, "%s: cannot start the window system\n", app->m_pszExeName);
        return 1;
    }
    app->m_hInstance = ::GetModuleHandle(nullptr);
    int code = app->InitInstance() ? app->Run() : app->ExitInstance();
    app->m_pMainWnd = nullptr;
    veltrano::win32::stopWindowSystem();
    return code;
}
