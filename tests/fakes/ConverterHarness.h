// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the converter dialog inside the started framework of CTestApp, as the application object
// would, against the fake movie platform, with a settings folder of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ConverterDlg.h"
#include "support/Environment.h"
#include "support/ScratchFolder.h"
#include "support/StoredSettings.h"

namespace veltrano::fakes {

// A fresh settings folder ($XDG_CONFIG_HOME) for one test, removed afterwards.
class TempSettingsFolder {
public:
    TempSettingsFolder();

    const std::string &path() const { return m_path; }
    std::string settingsFile() const { return m_path + "/" + test::kSettingsFileName; }
    bool settingsFileExists() const;
    // Writes one key of the settings file.
    void store(const char *section, const char *key, int value) const;
    // One key of the settings file; `fallback` when it is missing.
    int stored(const char *section, const char *key, int fallback = -9999) const;

private:
    std::optional<test::ScratchFolder> m_scratch; // only in the process that made the folder
    std::optional<test::EnvironmentOverride> m_handedOver;
    std::string m_path;
    std::optional<test::EnvironmentOverride> m_configHome;
};

// The converter dialog with a hook that runs once the modal loop is up: a script can then work the
// window as a user would. The convert command can be held back, so a command line only starts
// the dialog (without a display the framework ends a dialog that has none).
class ScriptedConverterDlg : public CConverterDlg {
public:
    using Script = std::function<void(ScriptedConverterDlg &)>;

    explicit ScriptedConverterDlg(Script script = {}, bool holdConversion = false);

    void OnOK() override;
    // Runs the convert command itself, whether held back or not.
    void Convert();
    // Runs `step` from the message queue, so it also runs inside a modal loop that a later
    // call starts (the About box's).
    void Later(std::function<void()> step);

    int m_nConvertRequests = 0;
    // WM_CLOSE messages the dialog received.
    int m_nCloseRequests = 0;
    // WM_ICONERASEBKGND messages the dialog received, with the device context each carried.
    std::vector<WPARAM> m_iconBackgroundErases;

    // The protected handlers, for scripts.
    using CConverterDlg::OnPaint;
    using CConverterDlg::OnSysCommand;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnRunScript(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRunLater(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    Script m_script;
    bool m_holdConversion;
    std::vector<std::function<void()>> m_later;
};

// A command line keeps the dialog up without a display; tests hold the convert command it starts.
inline constexpr char kHeldCommandLine[] = "/clips/a.3gp";

// Constructs a dialog with `commandLine` as the program's arguments, runs it modally and destroys
// it, as the application object does; `inspect` sees the dialog after its modal run.
INT_PTR RunConverter(const std::string &commandLine, ScriptedConverterDlg::Script script = {},
                     bool holdConversion = false,
                     const std::function<void(ScriptedConverterDlg &)> &inspect = {});

} // namespace veltrano::fakes
