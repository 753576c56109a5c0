// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Modal runs of framework dialogs: their results, their owner, ending twice, messages after the
// end, a missing template, and the system menu item a dialog adds while it initialises.
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"

namespace veltrano::test {
namespace {

class CChildDlg : public CDialog {
public:
    explicit CChildDlg(CWnd *parent = nullptr) : CDialog(kChildDialog, parent) {}
};

TEST(ModalDialog, EndsWithTheFirstResultAndIgnoresWhatComesAfter) {
    CChildDlg dialog;
    INT_PTR result = runInDialog(dialog, [&] {
        dialog.PostMessage(WM_CLOSE); // like a progress procedure's close request
        dialog.EndDialog(IDOK);
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    dialog.EndDialog(5); // no window: nothing happens
    EXPECT_FALSE(dialog.PostMessage(WM_CLOSE));
    EXPECT_EQ(dialog.SendMessage(WM_CLOSE), 0);
}

TEST(ModalDialog, ClosingItIsCancelWithoutAnExchange) {
    CChildDlg dialog;
    EXPECT_EQ(runInDialog(dialog, [&] { dialog.PostMessage(WM_CLOSE); }), IDCANCEL);
}

TEST(ModalDialog, AMissingTemplateCannotRun) {
    CDialog dialog(999u);
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(ModalDialog, WithoutAParentTheMainWindowOwnsItAndIsDisabledMeanwhile) {
    CChildDlg main;
    testApp().m_pMainWnd = &main;
    bool mainEnabledInside = true;
    HWND ownerInside = nullptr;
    HWND mainHandle = nullptr;
    runInDialog(main, [&] {
        mainHandle = main.GetSafeHwnd();
        CChildDlg box; // no parent
        runInDialog(box, [&] {
            mainEnabledInside = main.IsWindowEnabled();
            ownerInside = ::GetParent(box);
        });
        EXPECT_TRUE(main.IsWindowEnabled());
    });
    testApp().m_pMainWnd = nullptr;
    EXPECT_FALSE(mainEnabledInside);
    EXPECT_EQ(ownerInside, mainHandle);
}

// Appends the About item as the program's dialog does.
class CMenuDlg : public CDialog {
public:
    CMenuDlg() : CDialog(kChildDialog) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CString about;
        if (CMenu *menu = GetSystemMenu(FALSE); menu && about.LoadString(kAboutString)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, 0x0010, about);
        }
        return TRUE;
    }
};

TEST(ModalDialog, TheSystemMenuEndsWithTheAppendedItem) {
    CMenuDlg dialog;
    runInDialog(dialog, [&] {
        CMenu *menu = dialog.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        UINT count = menu->GetMenuItemCount();
        ASSERT_GE(count, 2u);
        EXPECT_EQ(menu->GetMenuState(count - 2, MF_BYPOSITION), MF_SEPARATOR);
        EXPECT_EQ(menu->GetMenuItemID(static_cast<int>(count - 1)), 0x0010u);
        CString text;
        menu->GetMenuString(0x0010, text, MF_BYCOMMAND);
        EXPECT_EQ(text, "VELTRANO のﾊﾞｰｼﾞｮﾝ情報(&A)...");
        EXPECT_EQ(CMenu::FromHandle(*menu), menu);
    });
}

} // namespace
} // namespace veltrano::test
