// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the framework's tests share: the application object, the window system on Qt's offscreen
// platform, a dialog that runs a test's steps inside its own modal run, and message boxes that
// answer themselves and are remembered.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mfc/Afx.h"

namespace veltrano::test {

inline constexpr UINT kExchangeDialog = 300;
inline constexpr UINT kChildDialog = 301;
inline constexpr UINT kAboutString = 101;

class CTestApp : public CWinApp {
public:
    std::function<BOOL()> initInstance = [] { return FALSE; };
    BOOL InitInstance() override { return initInstance(); }
};
CTestApp &testApp();

// Texts of the message boxes shown since the last call, each answered with its default button.
std::vector<std::string> takeMessageBoxes();
void answerMessageBoxes();

// Runs steps once the dialog is up, inside its modal loop, then ends it with IDCANCEL unless the
// steps ended it; DoModal's result.
INT_PTR runInDialog(CDialog &dialog, std::function<void()> steps);
void processEvents();

} // namespace veltrano::test
