// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs from templates: the dialog font and its units, centring, the keyboard, closing, and the
// modal run with its queue of posted messages.
#include "win32/DialogManager.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/DialogUnits.h"
#include "win32/MessageLoop.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

using Log = std::vector<Recorded>;

// The lookup's result is dereferenced unchecked, so the handle must belong to a window that still
// exists.
QWidget *widgetOf(HWND hWnd) {
    return win32::Window::fromHandle(hWnd)->widget();
}

TEST(DialogUnits, FollowTheBaseUnitsOfTheFont) {
    // The 26 is the divisor in the worked sum: 312 over 26 letters gives an average of 12, halved
    // with rounding to a width of 6. The height is passed through unchanged.
    win32::BaseUnits units = win32::baseUnitsFromMetrics(312, 12); // 312 / 26 = 12 → (12+1)/2
    EXPECT_EQ(units.width, 6);
    EXPECT_EQ(units.height, 12);
    struct Case {
        int x, y, cx, cy;
        QRect expected;
    };
    // Horizontal values are scaled by 6/4 and vertical ones by 12/8, each rounded by itself with
    // halves going up. For the second case x is 211 * 6 / 4 = 316.5, so 317, and y is 93 * 12 / 8
    // = 139.5, so 140, while 50 and 14 give exactly 75 and 21. The last case shows that position
    // and size both round: every 1.5 becomes 2.
    for (Case c :
         {Case{0, 0, 271, 121, QRect(0, 0, 407, 182)},
          Case{211, 93, 50, 14, QRect(317, 140, 75, 21)}, Case{1, 1, 1, 1, QRect(2, 2, 2, 2)}}) {
        EXPECT_EQ(win32::dialogUnitsToPixels(units, c.x, c.y, c.cx, c.cy), c.expected);
    }
    // The exact quotient is -42 / 4 = -10.5. Truncation would give -10. A zero divisor is answered
    // with -1 instead of dividing.
    EXPECT_EQ(MulDiv(-7, 6, 4), -11) << "rounds half away from zero";
    EXPECT_EQ(MulDiv(5, 3, 0), -1);
}

TEST(DialogFont, TheTemplatesFontIsIpaPGothic) {
    // The template asks for one face name and the font found for it goes by another, so the check
    // looks at the resolved font. The size is 9 * 96 / 72 = 12 pixels.
    QFont font = win32::dialogFont("ＭＳ Ｐゴシック", 9, 0, false);
    EXPECT_TRUE(isIpaPGothic(font)) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(font.pixelSize(), 12) << "9 points at 96 dots per inch";
}

TEST(DialogPlacement, ATemplateAtTheOriginIsCentred) {
    QRect work(0, 0, 1000, 800);
    // With no owner the work area is the frame: (1000 - 400) / 2 = 300 across and (800 - 200) / 2
    // = 300 down.
    EXPECT_EQ(win32::centredPosition(QSize(400, 200), QRect(), false, work), QPoint(300, 300));
    // With an owner its rectangle is the frame: 600 + (300 - 100) / 2 = 700 and 500 + (200 - 100)
    // / 2 = 550.
    EXPECT_EQ(win32::centredPosition(QSize(100, 100), QRect(600, 500, 300, 200), true, work),
              QPoint(700, 550));
    // Centring on this owner alone would give (800, 600), and the dialog would reach to 1100 and
    // 900. It is pulled back to 1000 - 300 = 700 and 800 - 300 = 500.
    EXPECT_EQ(win32::centredPosition(QSize(300, 300), QRect(900, 700, 100, 100), true, work),
              QPoint(700, 500))
        << "kept on the work area";

    HWND dialog = openDialog(kSmallDialog);
    QWidget *widget = widgetOf(dialog);
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected position and size are worked out from the dialog's own size and font, so the
    // checks do not depend on the screen or on fixed font metrics.
    EXPECT_EQ(widget->pos(), win32::centredPosition(widget->size(), QRect(), false, screen));
    win32::BaseUnits units = win32::baseUnitsOf(widget->font());
    EXPECT_EQ(widget->size(), win32::dialogUnitsToPixels(units, 0, 0, 120, 60).size());
    // 4 by 8 dialog units is exactly one base unit each way, so the mapped corner gives the base
    // units back without rounding.
    RECT rect{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &rect));
    EXPECT_EQ(rect.right, units.width);
    EXPECT_EQ(rect.bottom, units.height);
    DestroyWindow(dialog);
}

// Moves the dialog from inside WM_INITDIALOG. Centring that ran after this message would overwrite
// the position set here.
INT_PTR CALLBACK movingProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        MoveWindow(hWnd, 10, 20, 200, 100, FALSE);
    }
    return message == WM_INITDIALOG;
}

TEST(DialogPlacement, ADialogMovedWhileItInitialisesStaysWhereItWasPut) {
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kSmallDialog), nullptr, movingProc, 0);
    EXPECT_EQ(widgetOf(dialog)->pos(), QPoint(10, 20));
    DestroyWindow(dialog);
}

TEST(DialogCreation, AnUnknownControlClassFailsTheDialog) {
    EXPECT_EQ(openDialog(kBrokenDialog), nullptr);
    // The two ways of creating a dialog report failure differently: the modeless one gives a null
    // handle, the modal one -1, which cannot be taken for a button's result.
    EXPECT_EQ(
        DialogBoxParam(nullptr, MAKEINTRESOURCE(kBrokenDialog), nullptr, recordingDialogProc, 0),
        -1);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(999), nullptr, recordingDialogProc, 0), -1);
}

// Shows the dialog and handles pending events before clearing the log, so that messages caused by
// opening do not mix with those of the keys. Keys are sent to the dialog's own widget, not to the
// focused control, so the dialog has to work out which button a key means.
class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = openDialog(kControlsDialog);
        ShowWindow(m_dialog, SW_SHOW);
        processEvents();
        recorded().clear();
    }
    void TearDown() override { DestroyWindow(m_dialog); }
    void press(int key) {
        QTest::keyClick(widgetOf(m_dialog), static_cast<Qt::Key>(key));
        processEvents();
    }
    HWND m_dialog = nullptr;
};

TEST_F(DialogKeys, EnterIsTheDefaultButtonAndEscapeIsCancel) {
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_EQ(recorded(), (Log{command(IDOK, BN_CLICKED), command(IDCANCEL, BN_CLICKED)}));
    // The answer packs the button's identifier in the low word and the DC_HASDEFID flag in the
    // high word.
    EXPECT_EQ(SendMessage(m_dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
}

TEST_F(DialogKeys, EnterDoesNothingWhileTheDefaultButtonIsDisabled) {
    SetFocus(GetDlgItem(m_dialog, 20));
    processEvents();
    // Moving the focus can itself send notifications; they are dropped so that the empty log below
    // speaks only of Enter.
    recorded().clear();
    EnableWindow(GetDlgItem(m_dialog, IDOK), FALSE);
    press(Qt::Key_Return);
    EXPECT_EQ(recorded(), Log{});
    // On a focused push button Enter is that button's command.
    SetFocus(GetDlgItem(m_dialog, IDCANCEL));
    processEvents();
    press(Qt::Key_Return);
    // The first entry comes from moving the focus off control 20, before the key was pressed. Only
    // the second is the answer to Enter, although the default button is still disabled.
    EXPECT_EQ(recorded(), (Log{command(20, EN_KILLFOCUS), command(IDCANCEL, BN_CLICKED)}));
}

TEST_F(DialogKeys, ClosingIsTheCancelButtonAndRefusedWhileItIsDisabled) {
    const Recorded close{WM_SYSCOMMAND, SC_CLOSE, 0};
    widgetOf(m_dialog)->close(); // the close box
    processEvents();
    EXPECT_EQ(recorded(), Log{close}) << "the cancel command is posted and waits for our loop";
    EnableWindow(GetDlgItem(m_dialog, IDCANCEL), FALSE);
    // Only the close request itself is logged this time. The cancel command posted by the first
    // close is still waiting in the queue, and disabling the button afterwards does not withdraw
    // it.
    SendMessage(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0); // refused
    // Posted last, so it is handled after the waiting cancel command and then ends the loop. A
    // second cancel command would show up in the log before it.
    PostMessage(m_dialog, kEndMessage, 0, 0);
    win32::runModalLoop(m_dialog);
    EXPECT_EQ(recorded(),
              (Log{close, close, command(IDCANCEL, BN_CLICKED), Recorded{kEndMessage, 0, 0}}));
    EXPECT_TRUE(IsWindow(m_dialog)) << "ending a dialog does not destroy it";
    EXPECT_FALSE(IsWindowVisible(m_dialog));
}

// The modal run: posted messages in the order they were posted, before the first painting; the
// first result given to EndDialog; nothing delivered once the dialog is gone.
INT_PTR CALLBACK modalProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    recordingDialogProc(hWnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        // Both are posted before the modal loop runs, so they test that the queue is kept from
        // initialisation and delivered in order.
        PostMessage(hWnd, WM_APP + 1, 0, 0);
        PostMessage(hWnd, WM_APP + 2, 0, 0);
    } else if (message == WM_APP + 2) {
        EndDialog(hWnd, 7);
        EndDialog(hWnd, 8); // ignored: the dialog has ended
        PostMessage(hWnd, WM_APP + 3, 0, 0);
    }
    return message == WM_INITDIALOG;
}

TEST(ModalRun, PostedMessagesComeInOrderBeforePaintingAndTheFirstResultStays) {
    recorded().clear();
    // Paintings are logged for this run only. One that came before the posted messages would take
    // one of the first two places in the log and fail the checks below.
    recordPaints = true;
    INT_PTR result = DialogBoxParam(nullptr, MAKEINTRESOURCE(kSmallDialog), nullptr, modalProc, 0);
    recordPaints = false;
    EXPECT_EQ(result, 7);
    ASSERT_GE(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].message, WM_APP + 1u);
    EXPECT_EQ(recorded()[1].message, WM_APP + 2u);
    for (const Recorded &message : recorded()) {
        EXPECT_NE(message.message, WM_APP + 3u) << "posted after the end: never delivered";
    }
}

// Ends the dialog only on the cancel command, never on WM_CLOSE directly, so the modal run can
// return only if the posted close is turned into that command.
INT_PTR CALLBACK closingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    recordingDialogProc(hWnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        PostMessage(hWnd, WM_CLOSE, 0, 0);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(hWnd, IDCANCEL);
    }
    return message == WM_INITDIALOG;
}

TEST(ModalRun, APostedCloseEndsTheDialogThroughItsCancelCommand) {
    recorded().clear();
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(kSmallDialog), nullptr, closingProc, 0),
              IDCANCEL);
    EXPECT_EQ(recorded(), Log{command(IDCANCEL, BN_CLICKED)});
}

TEST(ModalRun, TheOwnerIsDisabledMeanwhileAndEnabledAfter) {
    HWND owner = openDialog(kControlsDialog);
    static HWND s_owner = owner;
    static bool s_ownerEnabledInside = true;
    // The initialiser of a static runs only once, so this assignment gives a repeated run its own
    // owner.
    s_owner = owner;
    // The lambda captures nothing, as it must convert to a plain function pointer; the statics
    // carry the values in and out.
    auto proc = [](HWND hWnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            s_ownerEnabledInside = IsWindowEnabled(s_owner);
            EndDialog(hWnd, IDOK);
        }
        return message == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(kSmallDialog), owner, proc, 0), IDOK);
    EXPECT_FALSE(s_ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// The handles are kept after the window is destroyed, and each call on them must fail quietly with
// zero, false or null instead of reaching a deleted window.
TEST(GoneWindows, MessagesToThemAreIgnored) {
    HWND dialog = openDialog(kSmallDialog);
    HWND button = GetDlgItem(dialog, IDOK);
    ASSERT_TRUE(DestroyWindow(dialog));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(button)) << "children go with their parent";
    EXPECT_EQ(SendMessage(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_FALSE(PostMessage(dialog, WM_APP, 0, 0));
    EXPECT_FALSE(EndDialog(dialog, 1));
    EXPECT_FALSE(DestroyWindow(dialog));
    EXPECT_FALSE(EnableWindow(button, TRUE));
    EXPECT_EQ(GetDlgItem(dialog, IDOK), nullptr);
}

INT_PTR CALLBACK selfDestroyingProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_APP) {
        // The call that delivered WM_APP is still running when the window goes, so it must not
        // touch the window's state after this procedure returns.
        DestroyWindow(hWnd); // from inside its own message
        SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("gone"));
    }
    return message == WM_INITDIALOG;
}

TEST(GoneWindows, AWindowMayDestroyItselfWhileHandlingAMessage) {
    HWND dialog =
        CreateDialogParam(nullptr, MAKEINTRESOURCE(kSmallDialog), nullptr, selfDestroyingProc, 0);
    SendMessage(dialog, WM_APP, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
}

} // namespace
} // namespace veltrano::test
