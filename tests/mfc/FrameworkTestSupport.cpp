// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameworkTestSupport.h"

#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/ScratchFolder.h"
#include "win32/WindowSystem.h"

namespace veltrano::test {
namespace {

CTestApp g_app;
// Title and text of each box answered so far, kept until takeMessageBoxes collects them.
std::vector<std::string> g_boxes;

// Starts the window system once before the tests and stops it after them, without a real display.
class OffscreenFramework : public ::testing::Environment {
public:
    void SetUp() override {
        // Has to be set before the window system starts, since Qt picks its platform when the
        // application object is created.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        win32::treatChosenPlatformAsDisplay();
        // A configuration folder of the tests' own, where nothing may appear.
        m_config.emplace();
        setenv("XDG_CONFIG_HOME", m_config->path().c_str(), 1);
        // Static, so the argument pointers stay valid after SetUp returns.
        static char name[] = "/usr/bin/mfc_test";
        static char *argv[] = {name, nullptr};
        g_app.setProcessArguments(1, argv);
        ASSERT_TRUE(win32::startWindowSystem(name));
        // Comes after the start because the timer is parented to the application object.
        answerMessageBoxes();
    }
    void TearDown() override {
        win32::stopWindowSystem();
        m_config.reset();
    }

private:
    std::optional<ScratchFolder> m_config;
};

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment *const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new OffscreenFramework);

constexpr UINT kRunSteps = WM_APP + 50;

// Posts the steps to itself once it is initialised, and runs them from its message loop.
class StepsHook {
public:
    static LRESULT CALLBACK proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kRunSteps) {
            // The pointer refers to runInDialog's parameter, which stays alive because that
            // function is still waiting in DoModal.
            auto *steps = reinterpret_cast<std::function<void()> *>(lParam);
            (*steps)();
            EndDialog(hWnd, IDCANCEL); // ignored when the steps ended the dialog
            return 0;
        }
        return CallWindowProc(s_previous, hWnd, message, wParam, lParam);
    }
    // There is a single slot for the replaced procedure, so only one dialog at a time can be run
    // this way.
    static inline WNDPROC s_previous = nullptr;
};

} // namespace

CTestApp &testApp() {
    return g_app;
}

std::vector<std::string> takeMessageBoxes() {
    return std::exchange(g_boxes, {});
}

// The timer also fires inside a box's own modal loop, which is what lets a test get past a prompt
// that blocks its caller.
void answerMessageBoxes() {
    auto *timer = new QTimer(QApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Recorded before the click, which closes the box. The default button is preferred,
            // else the first one.
            g_boxes.push_back((box->windowTitle() + u'|' + box->text()).toStdString());
            box->defaultButton() ? box->defaultButton()->click() : box->buttons().front()->click();
        }
    });
    timer->start(5);
}

INT_PTR runInDialog(CDialog &dialog, std::function<void()> steps) {
    // The dialog's window exists only inside DoModal: a timer finds it there.
    auto *finder = new QTimer;
    QObject::connect(finder, &QTimer::timeout, [finder, &dialog, &steps] {
        HWND hWnd = dialog.GetSafeHwnd();
        if (!hWnd) {
            return;
        }
        // Stopped at the first sight of the window, so the procedure is replaced once; a second
        // time would make the hook its own predecessor and recurse.
        finder->stop();
        finder->deleteLater();
        StepsHook::s_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StepsHook::proc)));
        PostMessage(hWnd, kRunSteps, 0, reinterpret_cast<LPARAM>(&steps));
    });
    finder->start(0);
    return dialog.DoModal();
}

void processEvents() {
    // Repeated so that events queued by one round can be handled in the next.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

} // namespace veltrano::test
