// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// While a handler keeps the one thread busy: a person's Esc, Alt+F4 and the close box become
// requests that wait in the queue for the program to look for (PeekMessage); any other key or
// click is dropped rather than handled out of turn.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/MessageLoop.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

class BusyInput : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = openDialog(kSmallDialog);
        ShowWindow(m_dialog, SW_SHOW);
        processEvents();
        recorded().clear();
    }
    void TearDown() override {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        DestroyWindow(m_dialog);
    }
    QWidget *widget() const { return win32::Window::fromHandle(m_dialog)->widget(); }
    // The event as it arrives from the window system while the handler is busy.
    void arriveWhileBusy(QEvent *event) {
        QApplication::postEvent(widget(), event);
        win32::serveWindowSystemWhileBusy();
    }

    HWND m_dialog = nullptr;
};

TEST_F(BusyInput, StopRequestsWaitInTheQueueForTheProgram) {
    struct Case {
        const char *what;
        std::function<QEvent *()> event;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"Esc", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); },
         WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"Alt+F4", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier); },
         WM_SYSCOMMAND, SC_CLOSE},
        {"close box", [] { return new QCloseEvent; }, WM_SYSCOMMAND, SC_CLOSE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        arriveWhileBusy(c.event());
        EXPECT_EQ(recorded(), std::vector<Recorded>{}) << "not handled during the busy handler";
        MSG msg{};
        ASSERT_TRUE(PeekMessage(&msg, m_dialog, c.message, c.message, PM_NOREMOVE));
        EXPECT_EQ(msg.wParam, c.wParam);
        ASSERT_TRUE(PeekMessage(&msg, m_dialog, 0, 0, PM_REMOVE)) << "still there";
        EXPECT_FALSE(PeekMessage(&msg, m_dialog, 0, 0, PM_NOREMOVE)) << "taken out";
    }
}

TEST_F(BusyInput, OtherKeysAndClicksAreDropped) {
    QWidget *button = win32::Window::fromHandle(GetDlgItem(m_dialog, IDOK))->widget();
    QApplication::postEvent(button,
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QApplication::postEvent(button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    const QPointF inside(3, 3);
    QApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, inside,
                                                    button->mapToGlobal(inside), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, inside,
                                                    button->mapToGlobal(inside), Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
    win32::serveWindowSystemWhileBusy();
    processEvents(); // after the handler: nothing was kept for it either
    EXPECT_EQ(recorded(), std::vector<Recorded>{});
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));

    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(recorded(), (std::vector<Recorded>{command(IDOK, BN_CLICKED)}))
        << "once the handler is done, input acts again";
}

} // namespace
} // namespace veltrano::test
