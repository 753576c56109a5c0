// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the window layer's tests share: the window system on Qt's offscreen platform, a dialog
// procedure that records the notifications its dialog receives, and ways to act as the user.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QFont>

#include "win32/Windows.h"

namespace veltrano::test {

inline constexpr int kControlsDialog = 200;
inline constexpr int kSmallDialog = 201;
inline constexpr int kBrokenDialog = 202;
inline constexpr int kIconId = 1;
inline constexpr int kTextString = 5;
inline constexpr int kEmptyString = 6;

// One message the recording dialog procedure saw.
struct Recorded {
    UINT message;
    WPARAM wParam;
    UINT notifyCode; // WM_NOTIFY's code, else 0

    bool operator==(const Recorded &) const = default;
};
void PrintTo(const Recorded &message, std::ostream *out);

// WM_PAINT is recorded only while this is set.
inline bool recordPaints = false;

std::vector<Recorded> &recorded();
// The recording procedure ends its dialog (with 0) on this message.
inline constexpr UINT kEndMessage = WM_APP + 99;
// Records WM_COMMAND, WM_SYSCOMMAND, WM_NOTIFY, WM_PAINT and the private messages (WM_APP
// and above).
INT_PTR CALLBACK recordingDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A modeless dialog of the test resources with the recording procedure; the log starts empty.
HWND openDialog(int id);
Recorded command(int id, WORD code);
Recorded notify(int id, UINT code);

// Lets Qt deliver what is pending.
void processEvents();

// The font's family is IPAPGothic, under its English name or, where the language is Japanese, its
// Japanese one ("IPA Pゴシック"): fontconfig answers in the language of the locale.
bool isIpaPGothic(const QFont &font);
// Runs action once the next modal window or popup is up (a message box, a menu).
void whenModalAppears(std::function<void()> action);

} // namespace veltrano::test
