// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/AfxFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "mfc/FrameworkState.h"
#include "win32/WinHost.h"

namespace veltrano::mfc {

// Keeps one framework state for the whole process, created on the first call, and answers the
// global queries from it: the application object and, through it, the main window and the name
// shown in titles. Both message box forms end in the text form, which goes through the application
// object when there is one and otherwise straight to the window system. AfxAbort empties the same
// state before it ends the process.
FrameworkState &framework() {
    static FrameworkState state;
    return state;
}

namespace {

struct FrameworkString {
    UINT id;
    const char *text;
};

// The framework's own prompts, in the program's language.
constexpr FrameworkString kFrameworkStrings[] = {
    {AFX_IDP_PARSE_INT, "整数を入力してください。"},
};

std::string promptText(UINT id) {
    // The program's string resources are asked first, so they can override the table; an id found
    // in neither gives an empty text.
    if (const char *text = veltrano::win32::findString(id)) {
        return text;
    }
    for (const FrameworkString &entry : kFrameworkStrings) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return {};
}

} // namespace
} // namespace veltrano::mfc

CWinApp *AfxGetApp() {
    return veltrano::mfc::framework().application;
}

CWnd *AfxGetMainWnd() {
    CWinApp *app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetResourceHandle() {
    return ::GetModuleHandle(nullptr);
}

LPCTSTR AfxGetAppName() {
    CWinApp *app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "veltrano";
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    CWinApp *app = AfxGetApp();
    return app ? app->DoMessageBox(lpszText, nType, nIDHelp)
               : ::MessageBox(nullptr, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    std::string text = veltrano::mfc::promptText(nIDPrompt);
    // An omitted help id arrives as -1, and the prompt's own id takes its place: prompt 0xF110
    // alone passes 0xF110 as help id, while an explicit 0 stays 0.
    return AfxMessageBox(text.c_str(), nType,
                         nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

void AfxAbort() {
    std::string report = std::string(AfxGetAppName()) + ": abnormal program termination";
    bool onScreen = veltrano::win32::hasDisplay();
    // The framework's windows go first, as they would with the framework's own teardown.
    if (CWinApp *app = AfxGetApp()) {
        app->m_pMainWnd = nullptr;
    }
    // Handles are cleared before the map lets go of the wrappers, so no wrapper still names a
    // window when the windows are destroyed.
    for (auto &[handle, window] : veltrano::mfc::framework().temporaryWindows) {
        window->m_hWnd = nullptr;
    }
    veltrano::mfc::framework().temporaryWindows.clear();
    veltrano::win32::destroyAllWindows();
    // Written and flushed before the message box, which waits for the user.
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
    if (onScreen) {
        ::MessageBox(nullptr, "abnormal program termination", AfxGetAppName(), MB_OK | MB_ICONHAND);
    }
    veltrano::win32::stopWindowSystem();
    veltrano::win32::endProcess(3);
}
