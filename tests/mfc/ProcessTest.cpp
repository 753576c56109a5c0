// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's entry and its abnormal end, each in a process of its own: AfxWinMain's exit
// code and command line, the terminal view's ending of a main dialog without a command line, and
// AfxAbort's exit code 3, and the program's own end.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "mfc/Afx.h"
#include "win32/Sanitizers.h"
#include "win32/WinHost.h"

namespace veltrano::test {
namespace {

class CProcessApp : public CWinApp {
public:
    std::function<BOOL()> initInstance = [] { return FALSE; };
    BOOL InitInstance() override { return initInstance(); }
};

CProcessApp g_app;

class CMainDlg : public CDialog {
public:
    CMainDlg() : CDialog(300u) {}
};

void withoutDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
}

TEST(BeforeTheWindowSystem, NoWindowCanBeMade) {
    CMainDlg dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(::CreateWindowEx(0, "BUTTON", "x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                               nullptr),
              nullptr);
}

TEST(ProcessDeathTest, AfxAbortEndsWithExitCodeThree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AfxAbort(), ::testing::ExitedWithCode(3), "abnormal program termination");
}

// Aborts while its window is up, as a start-up failure inside a dialog would.
class CAbortingDlg : public CDialog {
public:
    CAbortingDlg() : CDialog(301u) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
        AfxAbort();
    }
};

TEST(ProcessDeathTest, AfxAbortFromInsideADialogEndsTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        withoutDisplay();
        static char name[] = "veltrano";
        static char *argv[] = {name, nullptr};
        g_app.initInstance = [] {
            CAbortingDlg dialog;
            dialog.DoModal();
            return FALSE;
        };
        std::exit(AfxWinMain(1, argv));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "^veltrano: abnormal program termination\n$");
}

// What stdio holds still reaches its file, though the exit handlers never run.
TEST(ProcessDeathTest, TheProcessEndWritesWhatStdioHoldsAndSkipsTheExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
        static char buffer[BUFSIZ];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        std::fputs("held until the end\n", stderr);
        veltrano::win32::endProcess(4);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(4), "^held until the end\n$");
}

// The process end skips the exit handlers, the leak check's among them, so it runs the check
// itself: a leak in a program that then ends with success fails its run.
TEST(ProcessDeathTest, UnderTheLeakCheckerALeakFailsTheProcessEnd) {
#if defined(VELTRANO_LEAK_CHECKER)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        // Nothing keeps the address once the thread has ended, not even a register.
        std::thread([] {
            auto *volatile lost = new char[4096];
            lost[0] = 1;
        }).join();
        veltrano::win32::endProcess(0);
    };
    EXPECT_EXIT(
        run(), [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "LeakSanitizer: detected memory leaks");
#else
    GTEST_SKIP() << "only a build with the leak checker has leaks to report";
#endif
}

// The race detector's verdict survives the process end: a race in a program that then ends with
// success fails its run.
TEST(ProcessDeathTest, UnderTheRaceDetectorARaceFailsTheProcessEnd) {
#if defined(VELTRANO_RACE_DETECTOR)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must reach its end, whatever the run's options say about the first report.
    const char *options = std::getenv("TSAN_OPTIONS");
    const std::string runOptions = options != nullptr ? options : "";
    setenv("TSAN_OPTIONS", (runOptions + ":halt_on_error=0").c_str(), 1);
    static int unguarded = 0;
    auto run = [] {
        std::thread other([] { ++unguarded; });
        ++unguarded;
        other.join();
        veltrano::win32::endProcess(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(66), "ThreadSanitizer: data race");
    setenv("TSAN_OPTIONS", runOptions.c_str(), 1);
#else
    GTEST_SKIP() << "only a build with the race detector has a verdict to keep";
#endif
}

TEST(ProcessDeathTest, AfxWinMainGivesTheCommandLineAndZeroAfterAFalseInitInstance) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        withoutDisplay();
        static char name[] = "/opt/bin/veltrano";
        static char clip[] = "/m/my clip.3gp";
        static char *argv[] = {name, clip, nullptr};
        g_app.initInstance = [] {
            std::fprintf(stderr, "[%s] [%s] [%s]\n", g_app.m_lpCmdLine, g_app.m_pszExeName,
                         AfxGetAppName());
            return FALSE;
        };
        std::exit(AfxWinMain(2, argv));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "\\[\"/m/my clip.3gp\"\\] \\[veltrano\\] \\[veltrano\\]");
}

TEST(ProcessDeathTest, ATrueInitInstanceRunsTheMessageLoopUntilQuit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        withoutDisplay();
        static char name[] = "veltrano";
        static char clip[] = "a.3gp";
        static char *argv[] = {name, clip, nullptr};
        static CDialog dialog(301u);
        g_app.initInstance = [] {
            g_app.m_pMainWnd = &dialog;
            ::PostQuitMessage(5);
            return TRUE;
        };
        std::exit(AfxWinMain(2, argv));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(5), "");
}

TEST(ProcessDeathTest, WithoutADisplayAnEmptyCommandLineClosesTheMainDialog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        withoutDisplay();
        static char name[] = "veltrano";
        static char *argv[] = {name, nullptr};
        g_app.initInstance = [] {
            CMainDlg dialog;
            g_app.m_pMainWnd = &dialog;
            INT_PTR result = dialog.DoModal();
            AfxMessageBox("ありがとう");
            std::exit(static_cast<int>(result));
            return FALSE;
        };
        std::exit(AfxWinMain(1, argv));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(IDCANCEL),
                "usage: veltrano MOVIE\nveltrano: ありがとう");
}

} // namespace
} // namespace veltrano::test

namespace veltrano::test {
namespace {

// The platform chosen without a display (offscreen, or the fallback list when a display is named)
// is Qt's alone: programs started from ours inherit the environment as the user gave it.
TEST(ProcessDeathTest, ChoosingQtsPlatformLeavesTheEnvironmentAsItWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char *display : {"", ":4711"}) {
        auto run = [display] {
            withoutDisplay();
            if (*display)
                setenv("DISPLAY", display, 1);
            static char name[] = "veltrano";
            static char *argv[] = {name, nullptr};
            g_app.initInstance = [] {
                const char *platform = std::getenv("QT_QPA_PLATFORM");
                std::fprintf(stderr, "[%s]\n", platform ? platform : "unset");
                return FALSE;
            };
            std::exit(AfxWinMain(1, argv));
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "\\[unset\\]") << "DISPLAY=" << display;
    }
}

TEST(ProcessDeathTest, ADisplayThatCannotBeOpenedIsAsNoDisplay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        withoutDisplay();
        setenv("DISPLAY", ":4711", 1); // no X server listens there
        static char name[] = "veltrano";
        static char *argv[] = {name, nullptr};
        g_app.initInstance = [] {
            CMainDlg dialog;
            g_app.m_pMainWnd = &dialog;
            std::exit(static_cast<int>(dialog.DoModal()));
            return FALSE;
        };
        std::exit(AfxWinMain(1, argv));
    };
    EXPECT_EXIT(
        run(), ::testing::ExitedWithCode(IDCANCEL),
        "veltrano: the display cannot be opened; running without it\nusage: veltrano MOVIE");
}

} // namespace
} // namespace veltrano::test
