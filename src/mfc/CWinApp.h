// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object. The program defines one global instance, which registers itself when
// it is constructed; AfxWinMain then starts the framework and calls InitInstance.
#pragma once

#include <string>

#include "mfc/CCmdTarget.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr; // titles message boxes; the executable's name by default
    LPCTSTR m_pszExeName = nullptr; // the executable's file name without folder and extension
    LPTSTR m_lpCmdLine = nullptr;   // the arguments after the program's name, joined with blanks
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd *m_pMainWnd = nullptr;

    // FALSE ends the application without a message loop.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop after a successful InitInstance, until PostQuitMessage.
    virtual int Run();

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;

    // AfxMessageBox's box: titled with m_pszAppName, with an icon when the type names none.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // The help command. The program has no help file, so there is nothing to show.
    afx_msg void OnHelp();

    // Fills the names and the command line from the process's arguments (AfxWinMain does this).
    void setProcessArguments(int argc, char **argv);

    DECLARE_MESSAGE_MAP()

private:
    std::string m_appName;
    std::string m_exeName;
    std::string m_commandLine;
};

// The framework's entry point: starts the window system, calls the application object's
// InitInstance (and Run when it answers TRUE) and returns the exit code.
int AfxWinMain(int argc, char **argv);
