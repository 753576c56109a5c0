// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog as a real window on an X display (the test runs under xvfb-run): centred on the
// screen, its Japanese texts in IPAPGothic, its system menu on Alt+Space. Skipped without a
// display. Leaves a screenshot, xvfb-dialog.png, in the build folder.
#include <cstdlib>

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "support/RequiredSkip.h"
#include "win32/Window.h"
#include "win32/WindowSystem.h"

namespace veltrano::test {
namespace {

using Log = std::vector<Recorded>;

// The dialog is created and shown for each test, so every test starts with an exposed window and
// an empty log. Google Test runs TearDown even after a skip or a failed assertion in SetUp, when
// m_dialog may still be null.
class XvfbDialog : public ::testing::Test {
protected:
    void SetUp() override {
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display) {
            VELTRANO_SKIP_UNLESS_REQUIRED("no X display (run under xvfb-run)");
        }
        ASSERT_TRUE(win32::hasDisplay()) << "a real window system, not the terminal view";
        m_dialog = openDialog(kSmallDialog);
        ASSERT_NE(m_dialog, nullptr);
        ShowWindow(m_dialog, SW_SHOW);
        QWidget *widget = win32::Window::fromHandle(m_dialog)->widget();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
        processEvents();
        // Showing and exposing the window can add messages; they must not count in the exact log
        // comparison below.
        recorded().clear();
    }
    void TearDown() override { DestroyWindow(m_dialog); }
    QWidget *widget() const { return win32::Window::fromHandle(m_dialog)->widget(); }

    HWND m_dialog = nullptr;
};

TEST_F(XvfbDialog, IsCentredOnTheScreenWithItsTextsInIpaPGothic) {
    QRect screen = widget()->screen()->availableGeometry();
    QRect frame = widget()->frameGeometry();
    // QRect::center() rounds down, so one pixel may be lost: a 300 wide frame at x 362 on a 1025
    // wide screen has its centre at 511, the screen at 512.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
    QWidget *label = win32::Window::fromHandle(GetDlgItem(m_dialog, 70))->widget();
    EXPECT_TRUE(isIpaPGothic(label->font())) << QFontInfo(label->font()).family().toStdString();
    EXPECT_EQ(widget()->windowTitle(), QString("小さいダイアログ"));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << "the X server's one screen";

    // Window 0 stands for the whole screen, so the picture also shows where the dialog lies.
    QPixmap shot = widget()->screen()->grabWindow(0);
    EXPECT_TRUE(shot.save(QStringLiteral(VELTRANO_BINARY_DIR "/xvfb-dialog.png")));
}

TEST_F(XvfbDialog, AltSpaceShowsTheSystemMenuWhoseCloseItemCloses) {
    QStringList shown;
    // Set up before the key press, because the menu's texts and messages are checked as soon as
    // keyClick returns.
    whenModalAppears([&shown] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *action : menu->actions()) {
            // A separator has no text and adds the empty entry expected below.
            shown << action->text();
        }
        // C is the mnemonic in "閉じる(&C)", so this picks the close item.
        QTest::keyClick(menu, Qt::Key_C);
    });
    QTest::keyClick(widget(), Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(shown, QStringList({"移動(&M)", "", "閉じる(&C)\tAlt+F4"}));
    // The whole log is compared: the key's SC_KEYMENU must come first, then the item's SC_CLOSE,
    // with no other recorded message around them.
    EXPECT_EQ(recorded(),
              (Log{Recorded{WM_SYSCOMMAND, SC_KEYMENU, 0}, Recorded{WM_SYSCOMMAND, SC_CLOSE, 0}}));
}

} // namespace
} // namespace veltrano::test
