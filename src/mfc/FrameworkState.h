// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's process-wide state: the application object, the windows that have C++
// objects, and the window whose control notifications are locked out during UpdateData.
#pragma once

#include <memory>
#include <unordered_map>

#include "win32/WinTypes.h"

class CWinApp;
class CWnd;

namespace veltrano::mfc {

struct FrameworkState {
    CWinApp *application = nullptr;
    std::unordered_map<HWND, CWnd *> permanentWindows;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporaryWindows;
    HWND lockedOutWindow = nullptr;
};

FrameworkState &framework();

} // namespace veltrano::mfc
