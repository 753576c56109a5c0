// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Message maps: entries searched in order, the base class's map after the derived one's, and
// the routing of window messages, commands and notifications to them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"

namespace veltrano::test {
namespace {

// Sends commands and window messages at handler tables and compares the order in which handlers
// ran. The two plain command targets append to this shared list, so a test clears it before the
// calls it wants to judge. The dialog tests keep a list in the dialog object instead and send
// their messages from steps inside the modal run, because the window and its controls are there
// only during that time. The lists are compared whole, so an extra, missing or misplaced call
// fails the test.
std::vector<std::string> g_calls;

class CBaseTarget : public CCmdTarget {
protected:
    afx_msg void OnBaseFirst() { g_calls.push_back("base first"); }
    afx_msg void OnBaseOnly() { g_calls.push_back("base only"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
ON_COMMAND(10, OnBaseFirst)
ON_COMMAND(20, OnBaseOnly)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
protected:
    afx_msg void OnFirst() { g_calls.push_back("derived first"); }
    afx_msg void OnSecond() { g_calls.push_back("derived second"); }
    afx_msg void OnChange() { g_calls.push_back("derived change"); }
    DECLARE_MESSAGE_MAP()
};

// Three entries share id 10: two for the same command, which only their order tells apart, and one
// for another notification code. The entry for 30 names an inherited handler, so a derived map may
// point at a member of its base.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
ON_COMMAND(10, OnFirst)
ON_COMMAND(10, OnSecond)
ON_EN_CHANGE(10, OnChange)
ON_COMMAND(30, CBaseTarget::OnBaseOnly)
END_MESSAGE_MAP()

TEST(MessageMap, TheFirstEntryWinsAndTheBaseMapComesLast) {
    CDerivedTarget target;
    g_calls.clear();
    // BN_CLICKED is 0, the same code the plain commands below pass.
    EXPECT_TRUE(target.OnCmdMsg(10, BN_CLICKED));
    EXPECT_TRUE(target.OnCmdMsg(10, EN_CHANGE));
    // Id 20 has no entry in the derived map, so the search must go on into the base's. Id 30 is
    // found in the derived map, yet both record "base only".
    EXPECT_TRUE(target.OnCmdMsg(20, 0));
    EXPECT_TRUE(target.OnCmdMsg(30, 0));
    EXPECT_FALSE(target.OnCmdMsg(40, 0));
    EXPECT_FALSE(target.OnCmdMsg(20, EN_CHANGE)) << "the code is part of the match";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"derived first", "derived change", "base only",
                                                 "base only"}));
    CBaseTarget base;
    g_calls.clear();
    EXPECT_TRUE(base.OnCmdMsg(10, 0));
    EXPECT_EQ(g_calls, std::vector<std::string>{"base first"});
}

constexpr UINT kPrivate = WM_USER + 1001;

// A dialog with the handler shapes of the program's map.
class CMappedDlg : public CDialog {
public:
    CMappedDlg() : CDialog(kExchangeDialog) {}
    std::vector<std::string> calls;
    LRESULT drawAnswer = CDRF_DODEFAULT;

    // Leaves out the base's handler, which would end the dialog, so the steps after the click on
    // OK still have a window.
    void OnOK() override { calls.push_back("OnOK"); }

protected:
    // The mask drops the low four bits, which Windows keeps for itself in system commands: 0x0013
    // becomes 0x0010 and stops here, while SC_CLOSE, 0xF060, goes on to the base. The unmasked id
    // is recorded.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
        calls.push_back("OnSysCommand " + std::to_string(nID));
        if ((nID & 0xFFF0) != 0x0010) {
            CDialog::OnSysCommand(nID, lParam);
        }
    }
    // The value is a marker to compare with, not a cursor that could be drawn.
    afx_msg HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(0x1234); }
    afx_msg void OnCustomDraw(NMHDR *header, LRESULT *result) {
        calls.push_back("OnCustomDraw " + std::to_string(header->idFrom));
        *result = drawAnswer;
    }
    afx_msg void OnClickBox() { calls.push_back("OnClickBox"); }
    afx_msg void OnDropFiles(HDROP hDropInfo) {
        calls.push_back("OnDropFiles " + std::to_string(reinterpret_cast<UINT_PTR>(hDropInfo)));
    }
    afx_msg LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) {
        calls.push_back("OnPrivate " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 99;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMappedDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
ON_NOTIFY(NM_CUSTOMDRAW, 1002, OnCustomDraw)
ON_BN_CLICKED(1009, OnClickBox)
ON_MESSAGE(kPrivate, OnPrivate)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

TEST(MessageMap, WindowMessagesReachTheirHandlersInTheirShapes) {
    CMappedDlg dialog;
    INT_PTR result = runInDialog(dialog, [&] {
        dialog.calls.clear(); // the slider's first painting
        EXPECT_EQ(dialog.SendMessage(kPrivate, 3, 4), 99);
        dialog.DragAcceptFiles();
        EXPECT_TRUE(::GetWindowLongPtr(dialog, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
        dialog.SendMessage(WM_DROPFILES, 0x40, 0);
        EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), 0x1234);
        dialog.SendMessage(WM_SYSCOMMAND, 0x0013, 0);
        ::SendMessage(::GetDlgItem(dialog, 1009), BM_CLICK, 0, 0);
        ::SendMessage(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); // through CDialog's map
        // Changed before the painting and the notification, so the answer checked below can be
        // told from the default, which is 0.
        dialog.drawAnswer = CDRF_SKIPDEFAULT;
        ::UpdateWindow(::GetDlgItem(dialog, 1002));
        // Built by hand as a control would send it: window, id, code. The handler's answer,
        // written through its result pointer, must come back as SendMessage's return value.
        NMHDR header{::GetDlgItem(dialog, 1002), 1002, NM_CUSTOMDRAW};
        EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, 1002, reinterpret_cast<LPARAM>(&header)),
                  CDRF_SKIPDEFAULT);
        dialog.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("新しい題"));
        CString title;
        dialog.GetWindowText(title);
        EXPECT_EQ(title, "新しい題") << "what no map handles goes to the window's own procedure";
        dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); // default processing: closes
    });
    EXPECT_EQ(result, IDCANCEL);
    // The list holds decimal numbers: 0x40 is 64, 0x0013 is 19 and 0xF060 is 61536.
    EXPECT_EQ(dialog.calls,
              (std::vector<std::string>{"OnPrivate 3 4", "OnDropFiles 64", "OnSysCommand 19",
                                        "OnClickBox", "OnOK", "OnCustomDraw 1002",
                                        "OnCustomDraw 1002", "OnSysCommand 61536"}));
}

TEST(MessageMap, ControlNotificationsAreDroppedWhileUpdateDataRuns) {
    class CLockedDlg : public CMappedDlg {
    protected:
        // Sends from inside the exchange, the one moment when UpdateData is known to be running.
        // The click and the notification have entries in the inherited map, so only the lock can
        // keep them off the list.
        void DoDataExchange(CDataExchange *) override {
            ::SendMessage(::GetDlgItem(*this, 1009), BM_CLICK, 0, 0);
            NMHDR header{::GetDlgItem(*this, 1002), 1002, NM_CUSTOMDRAW};
            SendMessage(WM_NOTIFY, 1002, reinterpret_cast<LPARAM>(&header));
            SendMessage(kPrivate, 1, 2); // not a control notification
        }
    };
    CLockedDlg dialog;
    runInDialog(dialog, [&] {
        // Drops whatever was recorded while the dialog came up, leaving just the exchange under
        // test.
        dialog.calls.clear();
        dialog.UpdateData(TRUE);
    });
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"OnPrivate 1 2"});
}

} // namespace
} // namespace veltrano::test
