#include "app/ConverterApp.h"

#include "app/ConverterDlg.h"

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
