#include "fakes/TestApp.h"

#include <gtest/gtest.h>

namespace {

CTestApp g_testApp;

} // namespace

CTestApp &TestApp() {
    return g_testApp;
}

BOOL CTestApp::InitInstance() {
    m_nTestResult = RUN_ALL_TESTS();
    return FALSE;
}

void CTestApp::SetCommandLine(const std::string &commandLine) {
    m_testCommandLine = commandLine;
    m_lpCmdLine = m_testCommandLine.data();
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it at build time) needs no window system.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Death tests run in a fresh copy of this process, which must start the framework too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char *frameworkArgs[] = {argv[0], nullptr};
    AfxWinMain(1, frameworkArgs);
    return g_testApp.m_nTestResult;
}
