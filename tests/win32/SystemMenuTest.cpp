// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The system menu: its standard items, what the program appends, how a person opens it (Alt+Space,
// Shift+F10, the Menu key, a right-click in the client area), the WM_SYSCOMMAND that choosing an
// item sends, and its Move and Close from the keyboard.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/KeyboardMove.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

using Log = std::vector<Recorded>;

std::string itemText(HMENU menu, int position) {
    char text[128];
    GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

class SystemMenu : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = openDialog(kSmallDialog);
        ShowWindow(m_dialog, SW_SHOW);
        processEvents();
        HMENU menu = GetSystemMenu(m_dialog, FALSE);
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, 0x0010, "VELTRANO のﾊﾞｰｼﾞｮﾝ情報(&A)...");
        recorded().clear();
    }
    void TearDown() override { DestroyWindow(m_dialog); }
    QWidget *widget() const { return win32::Window::fromHandle(m_dialog)->widget(); }

    HWND m_dialog = nullptr;
};

TEST_F(SystemMenu, HoldsTheStandardItemsThenTheAppendedOnes) {
    HMENU menu = GetSystemMenu(m_dialog, FALSE);
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 0), SC_MOVE);
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(menu, 2), SC_CLOSE);
    EXPECT_EQ(itemText(menu, 2), "閉じる(&C)\tAlt+F4");
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(menu, 4), 0x0010u);
    EXPECT_EQ(itemText(menu, 4), "VELTRANO のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    EXPECT_EQ(GetSystemMenu(m_dialog, FALSE), menu) << "the same copy each time";

    EXPECT_EQ(GetSystemMenu(m_dialog, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(menu)) << "restoring drops the modified copy";
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(m_dialog, FALSE)), 3);
    EXPECT_EQ(GetSystemMenu(GetDlgItem(m_dialog, IDOK), FALSE), nullptr) << "a child has none";
    EXPECT_FALSE(AppendMenu(nullptr, MF_STRING, 1, "x"));
}

TEST_F(SystemMenu, AltSpaceOpensItAndAMnemonicChoosesAnItem) {
    whenModalAppears([] {
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
    });
    QTest::keyClick(widget(), Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(recorded(),
              (Log{Recorded{WM_SYSCOMMAND, SC_KEYMENU, 0}, Recorded{WM_SYSCOMMAND, 0x0010, 0}}));
}

// The focus sits on a push button, which takes Space as its own press: Alt+Space must still open
// the menu and leave the button unpressed.
TEST_F(SystemMenu, AltSpaceOpensItWhicheverControlHasFocus) {
    QWidget *button = win32::Window::fromHandle(GetDlgItem(m_dialog, IDOK))->widget();
    SetFocus(GetDlgItem(m_dialog, IDOK));
    processEvents();
    ASSERT_EQ(QApplication::focusWidget(), button);
    bool opened = false;
    whenModalAppears([&opened] {
        opened = qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr;
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(button, Qt::Key_Space, Qt::AltModifier);
    processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(recorded(), (Log{Recorded{WM_SYSCOMMAND, SC_KEYMENU, 0}})) << "no BN_CLICKED";
}

// A window of Qt's own (an Open dialog) owned by ours keeps its keys.
TEST_F(SystemMenu, AltSpaceInAWindowOfQtsOwnIsLeftToIt) {
    QWidget foreign(widget(), Qt::Window);
    foreign.show();
    QTimer closer; // should a menu open all the same, the test ends rather than waits
    closer.callOnTimeout([] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(50);
    QTest::keyClick(&foreign, Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(recorded(), Log{});
}

TEST_F(SystemMenu, ARightClickInTheClientAreaOpensIt) {
    whenModalAppears([] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 5);
        EXPECT_EQ(menu->actions()[0]->text(), QString("移動(&M)"));
        QTest::keyClick(menu, Qt::Key_C);
    });
    QWidget *button = win32::Window::fromHandle(GetDlgItem(m_dialog, IDOK))->widget();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3),
                            button->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(button, &click); // over a control: the control passes it on
    EXPECT_EQ(recorded(), (Log{Recorded{WM_SYSCOMMAND, SC_CLOSE, 0}}));
}

// Window managers take Alt+Space for their own menu; the keys that open a context menu on every
// desktop open the window's own: Shift+F10, and the Menu key, which the toolkit's platforms turn
// into a context-menu request from the keyboard. Either opens it at the window, not the pointer.
TEST_F(SystemMenu, ShiftF10AndTheMenuKeyOpenItAtTheWindow) {
    QWidget *button = win32::Window::fromHandle(GetDlgItem(m_dialog, IDOK))->widget();
    for (const bool menuKey : {false, true}) {
        SCOPED_TRACE(menuKey ? "Menu key" : "Shift+F10");
        recorded().clear();
        QPoint shownAt;
        whenModalAppears([&shownAt] {
            QWidget *popup = QApplication::activePopupWidget();
            ASSERT_NE(qobject_cast<QMenu *>(popup), nullptr);
            shownAt = popup->pos();
            QTest::keyClick(popup, Qt::Key_A);
        });
        if (menuKey) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(3, 3), QPoint(900, 700));
            QApplication::sendEvent(button, &request);
        } else {
            QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
        }
        EXPECT_EQ(recorded(), (Log{Recorded{WM_SYSCOMMAND, 0x0010, 0}}));
        EXPECT_EQ(shownAt, widget()->mapToGlobal(QPoint(0, 0)));
    }
}

// Without a window manager nobody else closes the window on Alt+F4; it is the close item's key.
TEST_F(SystemMenu, AltF4ClosesAsTheCloseItem) {
    QWidget *button = win32::Window::fromHandle(GetDlgItem(m_dialog, IDOK))->widget();
    QTest::keyClick(button, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(recorded(), (Log{Recorded{WM_SYSCOMMAND, SC_CLOSE, 0}}));
}

// Move from the system menu, as Windows does it from the keyboard: the arrow keys move the
// window, Enter keeps the place, Esc puts it back; the controls get none of those keys.
TEST_F(SystemMenu, MoveTakesTheArrowKeysUntilEnterOrEsc) {
    const QPoint start = widget()->pos();
    const int step = win32::kKeyboardMoveStep;
    SendMessage(m_dialog, WM_SYSCOMMAND, SC_MOVE, 0);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return})
        QTest::keyClick(widget(), key);
    EXPECT_EQ(widget()->pos(), start + QPoint(2 * step, step));

    SendMessage(m_dialog, WM_SYSCOMMAND, SC_MOVE, 0);
    QTest::keyClick(widget(), Qt::Key_Left);
    EXPECT_EQ(widget()->pos(), start + QPoint(step, step));
    QTest::keyClick(widget(), Qt::Key_Escape);
    EXPECT_EQ(widget()->pos(), start + QPoint(2 * step, step)) << "back where the move began";
    EXPECT_EQ(recorded(),
              (Log{Recorded{WM_SYSCOMMAND, SC_MOVE, 0}, Recorded{WM_SYSCOMMAND, SC_MOVE, 0}}))
        << "neither Enter nor Esc reached the dialog";

    QTest::keyClick(widget(), Qt::Key_Right);
    EXPECT_EQ(widget()->pos(), start + QPoint(2 * step, step)) << "the move has ended";
}

TEST_F(SystemMenu, MinimisingMakesTheWindowIconic) {
    EXPECT_FALSE(IsIconic(m_dialog));
    SendMessage(m_dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    processEvents();
    EXPECT_TRUE(IsIconic(m_dialog));
    SendMessage(m_dialog, WM_SYSCOMMAND, SC_RESTORE, 0);
    processEvents();
    EXPECT_FALSE(IsIconic(m_dialog));
}

} // namespace
} // namespace veltrano::test
