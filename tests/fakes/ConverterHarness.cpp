// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/ConverterHarness.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fakes/TestApp.h"

namespace veltrano::fakes {

namespace {

// Runs the converter dialog modally under a test's control and gives the test a settings folder of
// its own. RunConverter builds the dialog, whose OnInitDialog posts a message, so the script
// starts when the message loop dispatches it; steps given to Later wait in the same queue. The
// OnOK and WindowProc overrides record what reaches the dialog, and the inspect callback can read
// those records until the dialog is destroyed.
constexpr UINT kRunScript = WM_APP + 77;
constexpr UINT kRunLater = WM_APP + 78;
// A death test's child runs the test again from its start; it takes over its parent's folder, so
// the parent can see what the child left there.
constexpr char kInheritedFolder[] = "VELTRANO_TEST_SETTINGS_FOLDER";

} // namespace

TempSettingsFolder::TempSettingsFolder() {
    if (const char *inherited = std::getenv(kInheritedFolder)) {
        m_path = inherited;
    } else {
        // The folder must exist before its path is read, and the path must be known before it goes
        // into the environment, where a child process started later finds it.
        m_scratch.emplace();
        m_path = m_scratch->path();
        m_handedOver.emplace(kInheritedFolder, m_path);
    }
    m_configHome.emplace("XDG_CONFIG_HOME", m_path);
}

bool TempSettingsFolder::settingsFileExists() const {
    return std::filesystem::exists(settingsFile());
}

void TempSettingsFolder::store(const char *section, const char *key, int value) const {
    WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), settingsFile().c_str());
}

int TempSettingsFolder::stored(const char *section, const char *key, int fallback) const {
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, settingsFile().c_str()));
}

// clang-format off
BEGIN_MESSAGE_MAP(ScriptedConverterDlg, CConverterDlg)
    ON_MESSAGE(kRunScript, OnRunScript)
    ON_MESSAGE(kRunLater, OnRunLater)
END_MESSAGE_MAP()
// clang-format on

ScriptedConverterDlg::ScriptedConverterDlg(Script script, bool holdConversion)
    : m_script(std::move(script)), m_holdConversion(holdConversion) {}

void ScriptedConverterDlg::OnOK() {
    ++m_nConvertRequests;
    if (!m_holdConversion)
        CConverterDlg::OnOK();
}

void ScriptedConverterDlg::Convert() {
    // Goes straight to the base class, so neither the request count nor the hold applies.
    CConverterDlg::OnOK();
}

void ScriptedConverterDlg::Later(std::function<void()> step) {
    // The message carries the step's index. Steps are never erased, so an index posted earlier
    // still finds its step.
    m_later.push_back(std::move(step));
    PostMessage(kRunLater, m_later.size() - 1, 0);
}

LRESULT ScriptedConverterDlg::OnRunLater(WPARAM wParam, LPARAM) {
    m_later.at(wParam)();
    return 0;
}

BOOL ScriptedConverterDlg::OnInitDialog() {
    const BOOL result = CConverterDlg::OnInitDialog();
    // Calling an empty std::function throws, so nothing is posted without a script.
    if (m_script)
        PostMessage(kRunScript, 0, 0);
    return result;
}

LRESULT ScriptedConverterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ICONERASEBKGND)
        m_iconBackgroundErases.push_back(wParam);
    if (message == WM_CLOSE)
        ++m_nCloseRequests;
    return CConverterDlg::WindowProc(message, wParam, lParam);
}

LRESULT ScriptedConverterDlg::OnRunScript(WPARAM, LPARAM) {
    m_script(*this);
    return 0;
}

INT_PTR RunConverter(const std::string &commandLine, ScriptedConverterDlg::Script script,
                     bool holdConversion,
                     const std::function<void(ScriptedConverterDlg &)> &inspect) {
    TestApp().SetCommandLine(commandLine);
    INT_PTR result = -1;
    {
        ScriptedConverterDlg dlg(std::move(script), holdConversion);
        TestApp().m_pMainWnd = &dlg;
        result = dlg.DoModal();
        if (inspect)
            inspect(dlg);
    }
    // The dialog was local to the block above, so the application must not keep its address.
    TestApp().m_pMainWnd = nullptr;
    return result;
}

} // namespace veltrano::fakes
