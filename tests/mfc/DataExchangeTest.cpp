// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data exchange between a dialog's fields and its controls: each routine in both directions,
// the rule of a failed integer (prompt, focus, later fields untouched, FALSE), and the lockout of
// control notifications while UpdateData runs.
#include <array>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

// Ties one field or wrapper to each control used and counts the notifications that get through to
// its handlers. The tests set the fields before the dialog runs, so its first update writes them
// to the controls.
class CExchangeDlg : public CDialog {
public:
    CExchangeDlg() : CDialog(kExchangeDialog) {}

    CButton m_btnOpen;
    CSliderCtrl m_slider;
    CProgressCtrl m_progress;
    int m_nFirst = 0;
    int m_nIndex = 0;
    int m_nSecond = 0;
    int m_nPos = 0;
    int m_bCheck = 0;
    int m_changes = 0;
    int m_selChanges = 0;

protected:
    // The order decides which fields a failed update leaves untouched.
    void DoDataExchange(CDataExchange *pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDOK, m_btnOpen);
        DDX_Control(pDX, 1002, m_slider);
        DDX_Control(pDX, 1000, m_progress);
        // The combo box comes before the first integer, so its index is already stored when 1001
        // fails to parse; 1003, the slider position and the check box come after it and are then
        // not reached.
        DDX_CBIndex(pDX, 1005, m_nIndex);
        DDX_Text(pDX, 1001, m_nFirst);
        DDX_Text(pDX, 1003, m_nSecond);
        DDX_Slider(pDX, 1002, m_nPos);
        DDX_Check(pDX, 1009, m_bCheck);
    }
    // Both handlers only count, so a test can tell a notification that was delivered from one
    // dropped during an update.
    afx_msg void OnChangeFirst() { ++m_changes; }
    afx_msg void OnSelChange() { ++m_selChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
ON_EN_CHANGE(1001, OnChangeFirst)
ON_CBN_SELCHANGE(1005, OnSelChange)
END_MESSAGE_MAP()

std::string textOf(CWnd &dialog, int id) {
    CString text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return std::string(text);
}

TEST(DataExchange, FieldsToControlsAndBack) {
    CExchangeDlg dialog;
    dialog.m_nFirst = 12;
    dialog.m_nSecond = -7;
    dialog.m_nIndex = 2;
    dialog.m_nPos = 40;
    dialog.m_bCheck = 1;
    runInDialog(dialog, [&] {
        EXPECT_EQ(textOf(dialog, 1001), "12");
        EXPECT_EQ(textOf(dialog, 1003), "-7");
        // Index 2 can be selected only if the three entries are in the list before the first
        // update writes the index.
        EXPECT_EQ(dialog.GetDlgItem(1005)->SendMessage(CB_GETCOUNT), 3) << "list data first";
        EXPECT_EQ(dialog.GetDlgItem(1005)->SendMessage(CB_GETCURSEL), 2);
        EXPECT_EQ(dialog.m_slider.GetPos(), 40);
        EXPECT_EQ(dialog.GetDlgItem(1009)->SendMessage(BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(dialog.m_btnOpen.GetSafeHwnd(), ::GetDlgItem(dialog, IDOK));
        EXPECT_EQ(dialog.m_changes, 0) << "the first update starts no handler";

        // The new range of 5 to 30 excludes the current position 40, so the slider moves to 30,
        // and the next UpdateData(TRUE) reads that into m_nPos.
        dialog.m_slider.SetRangeMin(5);
        dialog.m_slider.SetRangeMax(30);
        // Blanks, a plus sign and trailing words are accepted: this text is read as 21, and
        // writing the field back leaves just "21" in the edit.
        dialog.GetDlgItem(1001)->SetWindowText("  +21 frames");
        EXPECT_EQ(dialog.m_changes, 1) << "a change outside an update reaches its handler";
        EXPECT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.m_nFirst, 21);
        EXPECT_EQ(dialog.m_nPos, 30) << "the slider clamped the position";
        EXPECT_EQ(dialog.m_bCheck, 1);
        // This really changes the edit's text, from "  +21 frames" to "21", so a count that stays
        // at 1 shows that the notification was held back.
        EXPECT_TRUE(dialog.UpdateData(FALSE));
        EXPECT_EQ(textOf(dialog, 1001), "21");
        EXPECT_EQ(dialog.m_changes, 1) << "notifications are dropped while an update runs";
    });
}

TEST(DataExchange, OutOfRangeValuesGiveNoSelectionAndAClearBox) {
    CExchangeDlg dialog;
    // The list has three entries, so index 7 selects nothing, and reading the control back then
    // turns the field into -1.
    dialog.m_nIndex = 7;
    dialog.m_bCheck = 5;
    runInDialog(dialog, [&] {
        EXPECT_EQ(dialog.GetDlgItem(1005)->SendMessage(CB_GETCURSEL), CB_ERR);
        EXPECT_EQ(dialog.m_bCheck, 0) << "a check value outside 0..2 is set to 0 first";
        EXPECT_EQ(dialog.GetDlgItem(1009)->SendMessage(BM_GETCHECK), BST_UNCHECKED);
        EXPECT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.m_nIndex, -1);
        // -1 and 2 test both sides of the range: the first is replaced by 0 in the field itself,
        // the second is kept.
        dialog.m_bCheck = -1;
        dialog.UpdateData(FALSE);
        EXPECT_EQ(dialog.m_bCheck, 0);
        dialog.m_bCheck = 2;
        dialog.UpdateData(FALSE);
        EXPECT_EQ(dialog.m_bCheck, 2) << "2 is a state of its own";
    });
}

TEST(DataExchange, TextThatHoldsNoIntegerStopsTheUpdate) {
    struct Case {
        std::string text;
        bool fails;
        int value;
    };
    // The last two cases mark how far the text is read: after 62 blanks the digit is the 63rd
    // character and counts, after 63 it is the 64th and is not seen. Length alone is no failure,
    // as the 5 followed by 70 letters shows, while 70 sevens overflow an int.
    const std::array cases = {
        Case{"", true, 0},
        Case{"abc", true, 0},
        Case{" -12x", false, -12},
        Case{std::string(70, '7'), true, 0},
        Case{"5" + std::string(70, 'a'), false, 5},
        Case{std::string(62, ' ') + "9", false, 9},
        Case{std::string(63, ' ') + "9", true, 0},
    };
    for (const Case &c : cases) {
        CExchangeDlg dialog;
        dialog.m_nFirst = 1;
        dialog.m_nSecond = 2;
        dialog.m_nPos = 3;
        dialog.m_nIndex = 0;
        // Discards boxes recorded earlier, so that the check after the dialog sees only those of
        // this case.
        takeMessageBoxes();
        runInDialog(dialog, [&] {
            // Each control gets a value different from its field, so a field that was exchanged
            // can be told from one that was left alone.
            dialog.GetDlgItem(1001)->SetWindowText(c.text.c_str());
            dialog.GetDlgItem(1003)->SetWindowText("77");
            dialog.GetDlgItem(1005)->SendMessage(CB_SETCURSEL, 1);
            dialog.m_slider.SetPos(50);
            BOOL updated = dialog.UpdateData(TRUE);
            EXPECT_EQ(updated, c.fails ? FALSE : TRUE) << '"' << c.text << '"';
            EXPECT_EQ(dialog.m_nIndex, 1) << "an exchange before the failing one is done";
            if (c.fails) {
                EXPECT_EQ(dialog.m_nFirst, 1) << '"' << c.text << '"';
                EXPECT_EQ(dialog.m_nSecond, 2) << "later fields keep their values";
                EXPECT_EQ(dialog.m_nPos, 3);
                processEvents(); // the dialog is active again once the box has gone
                EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, 1001)) << "the focus goes back";
                auto *edit = win32::Window::fromHandle(::GetDlgItem(dialog, 1001))->widget();
                // The whole text is selected, ready to be typed over. The cases are plain ASCII,
                // so the byte count equals Qt's character count; for the empty text both are 0.
                EXPECT_EQ(static_cast<QLineEdit *>(edit)->selectedText().size(),
                          static_cast<qsizetype>(c.text.size()));
            } else {
                EXPECT_EQ(dialog.m_nFirst, c.value);
                EXPECT_EQ(dialog.m_nSecond, 77);
                EXPECT_EQ(dialog.m_nPos, 50);
            }
        });
        std::vector<std::string> boxes = takeMessageBoxes();
        if (c.fails) {
            // Comparing with a list of one also proves that the prompt came up just once for the
            // failed update.
            EXPECT_EQ(boxes, std::vector<std::string>{"mfc_test|整数を入力してください。"});
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// An edit kept in step with its slider, as the program's rate handlers do: every change updates
// the fields from the controls, moves the slider and writes the controls back.
class CSyncDlg : public CExchangeDlg {
protected:
    // Not virtual: the message map below brings the change of 1001 here before the base class's
    // entry is looked at, so m_changes does not count in this dialog.
    afx_msg void OnChangeFirst() {
        // The result is ignored on purpose of the flow: after a failure m_nFirst still holds the
        // last good value, which the steps below put into the slider and back into the edit.
        UpdateData(TRUE);
        m_nPos = m_nFirst;
        // Rewriting the edit does not call this handler again, because notifications are dropped
        // during an update; otherwise it would re-enter itself.
        UpdateData(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSyncDlg, CExchangeDlg)
ON_EN_CHANGE(1001, OnChangeFirst)
END_MESSAGE_MAP()

TEST(DataExchange, TypingIsParsedAtOnceAndABadTextGetsTheLastValueBack) {
    CSyncDlg dialog;
    takeMessageBoxes();
    runInDialog(dialog, [&] {
        CWnd *edit = dialog.GetDlgItem(1001);
        edit->SetFocus();
        processEvents();
        QWidget *widget = win32::Window::fromHandle(*edit)->widget();
        // Selects the initial "0", so the first key typed replaces it.
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        // Each key runs the handler: "1" gives 1, "12" gives 12, and "12x" is still read as 12 and
        // written back without the letter.
        QTest::keyClicks(widget, "12x");
        EXPECT_EQ(textOf(dialog, 1001), "12") << "the letter is gone at once";
        EXPECT_EQ(dialog.m_slider.GetPos(), 12);
        QTest::keyClick(widget, Qt::Key_Backspace);
        EXPECT_EQ(textOf(dialog, 1001), "1");
        EXPECT_TRUE(takeMessageBoxes().empty());
        // This empties the edit, so parsing fails, the prompt is answered by the support code's
        // timer, and the kept value 1 is written back.
        QTest::keyClick(widget, Qt::Key_Backspace);
        processEvents();
        EXPECT_EQ(textOf(dialog, 1001), "1") << "emptied: the prompt, then the last value";
        EXPECT_EQ(dialog.m_slider.GetPos(), 1);
    });
    EXPECT_EQ(takeMessageBoxes(), std::vector<std::string>{"mfc_test|整数を入力してください。"});
}

TEST(DataExchange, OnOkEndsOnlyAfterASuccessfulUpdate) {
    CExchangeDlg dialog;
    INT_PTR result = runInDialog(dialog, [&] {
        dialog.GetDlgItem(1001)->SetWindowText("x");
        // Sends the command a press of OK would send; "x" holds no integer, so the update fails
        // and the dialog stays open.
        dialog.SendMessage(WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
        EXPECT_TRUE(::IsWindowVisible(dialog)) << "the failed update keeps the dialog";
        dialog.GetDlgItem(1001)->SetWindowText("4");
        dialog.SendMessage(WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    });
    // runInDialog's hook ends the dialog with IDCANCEL after the steps, so IDOK shows that the
    // second command had already ended it.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nFirst, 4);
    // The one box belongs to "x"; the update with "4" raised none.
    EXPECT_EQ(takeMessageBoxes().size(), 1u);
    EXPECT_EQ(dialog.m_btnOpen.GetSafeHwnd(), nullptr) << "wrappers let go of gone windows";
}

} // namespace
} // namespace veltrano::test
