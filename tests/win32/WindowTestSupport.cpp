// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTestSupport.h"

#include <cstdlib>

#include <QApplication>
#include <QFontInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include "win32/WindowSystem.h"

namespace veltrano::test {
namespace {

// Qt's offscreen platform for every test of the binary, chosen before Qt starts; the real
// display's test runs on the X server it is given, whatever platform the caller chose.
class OffscreenWindowSystem : public ::testing::Environment {
public:
    void SetUp() override {
#ifndef VELTRANO_REAL_DISPLAY
        // The last argument overwrites a platform the caller has set. Qt reads the variable when
        // it starts, so this must precede startWindowSystem.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        win32::treatChosenPlatformAsDisplay();
#else
        const char *display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as none.
        if (display && *display)
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        else
            unsetenv("QT_QPA_PLATFORM"); // the tests skip, saying why
#endif
        // A fatal failure here keeps googletest from running the tests.
        ASSERT_TRUE(win32::startWindowSystem("window_test"));
    }
    void TearDown() override {
        win32::stopWindowSystem();
    }
};

// Registered during static initialisation, before main runs the tests; googletest owns and deletes
// the object.
[[maybe_unused]] ::testing::Environment *const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new OffscreenWindowSystem);

} // namespace

// One log for the whole binary, returned by reference so that tests can clear it.
std::vector<Recorded> &recorded() {
    static std::vector<Recorded> log;
    return log;
}

INT_PTR CALLBACK recordingDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kEndMessage) {
        EndDialog(hWnd, 0);
    }
    if (message == WM_COMMAND || message == WM_SYSCOMMAND ||
        (message == WM_PAINT && recordPaints) || message >= WM_APP) {
        // lParam is left out, so command() can build an equal entry without knowing the control's
        // handle.
        recorded().push_back({message, wParam, 0});
    } else if (message == WM_NOTIFY) {
        recorded().push_back({message, wParam, reinterpret_cast<NMHDR *>(lParam)->code});
    }
    // FALSE leaves recorded messages to the default handling; TRUE lets the dialog set its initial
    // focus.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

HWND openDialog(int id) {
    HWND dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(id), nullptr,
                                    recordingDialogProc, 0);
    // Drops what creating the dialog recorded.
    recorded().clear();
    return dialog;
}

void PrintTo(const Recorded &message, std::ostream *out) {
    *out << "{message 0x" << std::hex << message.message << std::dec << ", id "
         << LOWORD(message.wParam) << ", code " << static_cast<int>(HIWORD(message.wParam));
    // Codes such as NM_CUSTOMDRAW are negative numbers held unsigned; the cast prints them
    // readably.
    if (message.message == WM_NOTIFY) {
        *out << ", notify " << static_cast<int>(message.notifyCode);
    }
    *out << "}";
}

Recorded command(int id, WORD code) {
    return {WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), 0};
}

Recorded notify(int id, UINT code) {
    return {WM_NOTIFY, static_cast<WPARAM>(id), code};
}

void processEvents() {
    // Handling events can post further ones, hence several passes.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// Call it before the step that blocks: the timer then fires inside the modal loop.
void whenModalAppears(std::function<void()> action) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
            // Stopped before the action, which may run events itself and would otherwise be
            // started again.
            timer->stop();
            timer->deleteLater();
            action();
        }
    });
    timer->start(10);
}

bool isIpaPGothic(const QFont &font) {
    // QFontInfo names the font really used, not the one requested.
    const QString family = QFontInfo(font).family();
    return family == QString("IPAPGothic") || family == QString::fromUtf8("IPA Pゴシック");
}

} // namespace veltrano::test
