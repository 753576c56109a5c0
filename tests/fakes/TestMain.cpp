// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of every test binary of the program's window code, built into each with the Qt
// platform it runs on (VELTRANO_TEST_QT_PLATFORM, empty for none). It runs headless whatever
// display the caller's desktop has, from ctest or by hand alike. The platform given stands for a
// display; a person choosing it would get the terminal view.
#include <cstdlib>

#include <gtest/gtest.h>

#include "fakes/TestApp.h"
#include "win32/WindowSystem.h"

namespace {

// Without a platform the framework chooses the terminal view, as for a person without a display.
void leaveTheCallersDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const char *platform = VELTRANO_TEST_QT_PLATFORM;
    if (*platform) {
        setenv("QT_QPA_PLATFORM", platform, 1);
        veltrano::win32::treatChosenPlatformAsDisplay();
    } else
        unsetenv("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it at build time) needs no window system.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    leaveTheCallersDisplay();
    // Death tests run in a fresh copy of this process, which must start the framework too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char *frameworkArgs[] = {argv[0], nullptr};
    AfxWinMain(1, frameworkArgs);
    return TestApp().m_nTestResult;
}
