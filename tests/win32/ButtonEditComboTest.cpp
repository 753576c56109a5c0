// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Buttons, edits and the drop-down list: their messages and the notifications they send their
// dialog, compared as sequences.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

using Log = std::vector<Recorded>;

// Each test drives real controls in an open dialog from two sides: window messages sent to the
// handle, as the program does, and mouse or key events sent to the Qt widget behind it, as a
// person does. This function gives the widget for a control's id. What the dialog is notified of
// gathers in the shared recorded() list, which is compared whole, so an extra or misplaced
// notification fails as well as a missing one. The list must be cleared after any setup whose
// notifications do not matter.
QWidget *widgetOf(HWND dialog, int id) {
    return win32::Window::fromHandle(GetDlgItem(dialog, id))->widget();
}

// Opens a fresh dialog for each test, so check states, texts and list items do not carry over.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = openDialog(kControlsDialog);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works on a null
        // dialog.
        ASSERT_NE(m_dialog, nullptr);
        ShowWindow(m_dialog, SW_SHOW);
        processEvents();
        // Opening and showing may notify the dialog, for example of focus; clearing after the
        // events have run lets each test start from an empty list.
        recorded().clear();
    }
    void TearDown() override { DestroyWindow(m_dialog); }
    HWND item(int id) const { return GetDlgItem(m_dialog, id); }

    HWND m_dialog = nullptr;
};

TEST_F(Controls, CheckStatesAreClampedToWhatTheBoxCanShow) {
    struct Case {
        int id;
        WPARAM set;
        LRESULT expected;
    };
    // Box 10 has two states, so indeterminate becomes checked; box 12 has three, so 7 comes down
    // to indeterminate, the highest it can show.
    for (Case c : {Case{10, BST_CHECKED, BST_CHECKED}, Case{10, BST_INDETERMINATE, BST_CHECKED},
                   Case{12, BST_INDETERMINATE, BST_INDETERMINATE}, Case{12, 7, BST_INDETERMINATE},
                   Case{11, BST_UNCHECKED, BST_UNCHECKED}}) {
        SendMessage(item(c.id), BM_SETCHECK, c.set, 0);
        EXPECT_EQ(SendMessage(item(c.id), BM_GETCHECK, 0, 0), c.expected) << c.id;
    }
    // A push button has no check state and answers unchecked.
    EXPECT_EQ(SendMessage(item(IDOK), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(recorded(), Log{}) << "setting a state is no click";
}

TEST_F(Controls, ClicksFromTheUserSendBnClickedAndOnlyAutomaticBoxesToggle) {
    // On the box itself: a check box takes clicks on its indicator and text only.
    for (int id : {10, 11}) {
        QWidget *box = widgetOf(m_dialog, id);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Both boxes notify, but only box 10 changes its own state; for box 11 that is left to the
    // dialog.
    EXPECT_EQ(recorded(), (Log{command(10, BN_CLICKED), command(11, BN_CLICKED)}));
    EXPECT_EQ(SendMessage(item(10), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(item(11), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Asks the widget as well, since Qt could have toggled it on the click while the message still
    // answered unchecked.
    EXPECT_EQ(static_cast<QAbstractButton *>(widgetOf(m_dialog, 11))->isChecked(), false);

    // A three-state box goes round unchecked, checked, indeterminate.
    for (LRESULT expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        SendMessage(item(12), BM_CLICK, 0, 0);
        EXPECT_EQ(SendMessage(item(12), BM_GETCHECK, 0, 0), expected);
    }
}

TEST_F(Controls, DisabledButtonsIgnoreClicks) {
    EnableWindow(item(IDOK), FALSE);
    // Tries both ways to click, by message and by mouse, because each could get past the disabled
    // state separately.
    SendMessage(item(IDOK), BM_CLICK, 0, 0);
    QTest::mouseClick(widgetOf(m_dialog, IDOK), Qt::LeftButton);
    EXPECT_EQ(recorded(), Log{});
    EXPECT_FALSE(IsWindowEnabled(item(IDOK)));
    EXPECT_FALSE(widgetOf(m_dialog, IDOK)->isEnabled());
    EXPECT_TRUE(EnableWindow(item(IDOK), TRUE)) << "answers that it was disabled";
    SendMessage(item(IDOK), BM_CLICK, 0, 0);
    // Exactly one entry: the two clicks made while disabled were dropped, not kept for later.
    EXPECT_EQ(recorded(), Log{command(IDOK, BN_CLICKED)});
}

TEST_F(Controls, EditSendsEnChangeForEveryTextChangeAndFocusNotifications) {
    SetWindowText(item(20), "12");
    // The same text again still counts as a change, so two calls give two pairs of EN_UPDATE and
    // EN_CHANGE.
    SetWindowText(item(20), "12");
    EXPECT_EQ(recorded(), (Log{command(20, EN_UPDATE), command(20, EN_CHANGE),
                               command(20, EN_UPDATE), command(20, EN_CHANGE)}));
    recorded().clear();

    SetFocus(item(20));
    // Lets Qt deliver the focus change before the key is typed, so that EN_SETFOCUS is recorded
    // first.
    processEvents();
    QTest::keyClicks(widgetOf(m_dialog, 20), "3");
    SetFocus(item(IDOK));
    processEvents();
    EXPECT_EQ(recorded(), (Log{command(20, EN_SETFOCUS), command(20, EN_UPDATE),
                               command(20, EN_CHANGE), command(20, EN_KILLFOCUS)}));
    // The result counts the bytes copied without the closing zero: "12" and the typed "3" give 3.
    char text[8];
    EXPECT_EQ(GetWindowText(item(20), text, sizeof text), 3);
    EXPECT_STREQ(text, "123");
}

TEST_F(Controls, TextIsCutAtACharacterBoundary) {
    SetWindowText(item(20), "あいう"); // three characters of three bytes each
    char text[8];
    // Eight bytes leave seven for text. Two characters take six, and a third would need nine, so
    // the copy stops at six and does not split it.
    EXPECT_EQ(GetWindowText(item(20), text, sizeof text), 6);
    EXPECT_STREQ(text, "あい");
    // The length is in bytes and is that of the full text; only the copy was cut.
    EXPECT_EQ(GetWindowTextLength(item(20)), 9);
    EXPECT_EQ(static_cast<QLineEdit *>(widgetOf(m_dialog, 20))->text(), QString("あいう"));
}

TEST_F(Controls, ListStartsWithoutSelectionAndTellsOnlyTheUsersChanges) {
    HWND list = item(30);
    EXPECT_EQ(SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("指定した大きさ")), 0);
    EXPECT_EQ(SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("元と同じ大きさ")), 1);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(list, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 1);
    for (WPARAM outside : {WPARAM(2), static_cast<WPARAM>(-1), WPARAM(100)}) {
        // Selects item 1 again before each bad index, so that the CB_ERR from CB_GETCURSEL shows
        // the selection was cleared by this call and not by the one before.
        SendMessage(list, CB_SETCURSEL, 1, 0);
        EXPECT_EQ(SendMessage(list, CB_SETCURSEL, outside, 0), CB_ERR);
        EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR) << "no item selected";
    }
    // Selections made by message send no CBN_SELCHANGE; a handler that sets the list itself is not
    // called back.
    EXPECT_EQ(recorded(), Log{});

    char text[64];
    // Seven characters of three bytes each make 21, without the closing zero. The message carries
    // no buffer size, so the buffer must be large enough beforehand.
    EXPECT_EQ(SendMessage(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 21);
    EXPECT_STREQ(text, "指定した大きさ");
    EXPECT_EQ(SendMessage(list, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(text)), CB_ERR);

    SendMessage(list, CB_SETCURSEL, 0, 0);
    SetFocus(list);
    processEvents();
    // Drops what taking the focus recorded, leaving only the effect of the key press.
    recorded().clear();
    QTest::keyClick(widgetOf(m_dialog, 30), Qt::Key_Down);
    EXPECT_EQ(recorded(), Log{command(30, CBN_SELCHANGE)});
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 2);
}

TEST_F(Controls, ListItemsAreInsertedDeletedAndFound) {
    HWND list = item(30);
    auto add = [list](const char *text) {
        return SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    };
    add("a");
    add("c");
    EXPECT_EQ(SendMessage(list, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("b")), 1);
    // With three items, index 9 is past the end: the insert fails and the list stays a, b, c.
    EXPECT_EQ(SendMessage(list, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), CB_ERR);
    SendMessage(list, CB_SETCURSEL, 1, 0);
    // The list becomes z, a, b, c, so the selected b moves from 1 to 2.
    EXPECT_EQ(SendMessage(list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("z")), 0);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 2) << "the selection moves with its item";
    // Starting at -1 searches from the top; "C" finds "c" at 3, so case is ignored.
    EXPECT_EQ(SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("C")),
              3);
    EXPECT_EQ(SendMessage(list, CB_GETLBTEXTLEN, 3, 0), 1);
    // Deleting answers with the number of items left, here 4 - 1 = 3.
    EXPECT_EQ(SendMessage(list, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, CB_DELETESTRING, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessage(list, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(recorded(), Log{});
}

TEST_F(Controls, TemplateStylesGiveHiddenAndDisabledControls) {
    EXPECT_FALSE(IsWindowVisible(item(21)));
    EXPECT_FALSE(IsWindowEnabled(item(21)));
    EXPECT_TRUE(IsWindowVisible(item(20)));
    EXPECT_EQ(GetDlgCtrlID(item(20)), 20);
    EXPECT_EQ(GetParent(item(20)), m_dialog);
    // An id that no control has gives null, so callers must check before using the handle.
    EXPECT_EQ(GetDlgItem(m_dialog, 999), nullptr);
    char text[16];
    GetWindowText(item(60), text, sizeof text);
    EXPECT_STREQ(text, "&Label") << "the text keeps its mnemonic mark";
}

} // namespace
} // namespace veltrano::test
