// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar and the trackbar: ranges, positions and their clamping, immediate painting of
// a new progress position, and the trackbar's custom-draw notification.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/MessageLoop.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

using Log = std::vector<Recorded>;

// Counts the paint events of the one object it is installed on; painting of that widget's children
// is not seen here.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        paints += event->type() == QEvent::Paint;
        // False passes the event on, so the watched widget still paints; true would swallow it.
        return false;
    }
};

class CommonControls : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = openDialog(kControlsDialog);
        ShowWindow(m_dialog, SW_SHOW);
        processEvents();
        // openDialog has emptied the log already, but showing the dialog paints the trackbar,
        // which sends NM_CUSTOMDRAW. Tests compare the whole log, so it must start empty here.
        recorded().clear();
    }
    void TearDown() override { DestroyWindow(m_dialog); }
    HWND item(int id) const { return GetDlgItem(m_dialog, id); }
    QWidget *widget(int id) const { return win32::Window::fromHandle(item(id))->widget(); }

    HWND m_dialog = nullptr;
};

TEST_F(CommonControls, ProgressPositionsAreClampedAndAnswerThePreviousOne) {
    HWND bar = item(40);
    PBRANGE range{};
    SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);
    struct Step {
        WPARAM set;
        LRESULT previous;
        LRESULT now;
    };
    // Each step's previous value is the clamped one: 250 is kept as 100, and 100 is what the next
    // step gets back. The -3 arrives as a huge unsigned WPARAM and must be read as signed to end
    // at 0 and not at 100.
    for (Step s : {Step{5, 0, 5}, Step{53, 5, 53}, Step{250, 53, 100},
                   Step{static_cast<WPARAM>(-3), 100, 0}}) {
        EXPECT_EQ(SendMessage(bar, PBM_SETPOS, s.set, 0), s.previous);
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), s.now);
    }
    // The answer packs the old range, low limit in the low word. The position was 0 after the
    // loop, so the new minimum lifts it to 10.
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 20)), MAKELONG(0, 100));
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 10) << "kept within the new range";
    SendMessage(bar, PBM_SETPOS, 17, 0);
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 0, 1000), MAKELONG(10, 20));
    // With FALSE the answer is the high limit, with TRUE the low one.
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 1000);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 17);
}

TEST_F(CommonControls, ANewProgressPositionIsPaintedAtOnce) {
    PaintCounter counter;
    widget(40)->installEventFilter(&counter);
    // No processEvents() follows before the count is read, so only a painting done inside
    // SendMessage can satisfy the check.
    SendMessage(item(40), PBM_SETPOS, 42, 0);
    EXPECT_GE(counter.paints, 1) << "painted before any event loop ran";
    EXPECT_EQ(static_cast<QProgressBar *>(widget(40))->value(), 42);
    int before = counter.paints;
    SendMessage(item(40), PBM_SETPOS, 42, 0);
    EXPECT_EQ(counter.paints, before) << "an unchanged position paints nothing";
    widget(40)->removeEventFilter(&counter);
}

// A handler that keeps the thread busy and moves the bar: pending paintings are served; our
// posted messages wait, and so does what the window system asks of the program meanwhile.
TEST_F(CommonControls, WhileBusyTheWindowSystemIsServedButTheProgramIsNotCalled) {
    QWidget *top = win32::Window::fromHandle(m_dialog)->widget();
    // Four things are now left pending: a posted message, a close request, a focus change and a
    // repaint. Only the repaint may be served while the bar moves.
    PostMessage(m_dialog, WM_APP + 5, 0, 0);
    QCoreApplication::postEvent(top, new QCloseEvent);
    QCoreApplication::postEvent(widget(20), new QFocusEvent(QEvent::FocusOut));
    top->update();
    PaintCounter counter;
    top->installEventFilter(&counter);
    SendMessage(item(40), PBM_SETPOS, 60, 0);
    top->removeEventFilter(&counter);
    EXPECT_GE(counter.paints, 1) << "the pending painting of the dialog was served";
    // Builds as many copies of the trackbar's notification as there are log entries, since the
    // number of paintings is not fixed; any other message makes the logs differ.
    Log paintedOnly(recorded().size(), notify(50, NM_CUSTOMDRAW));
    EXPECT_EQ(recorded(), paintedOnly) << "nothing else reached the dialog";
    recorded().clear();
    // Posted last, so the loop handles everything held back before recordingDialogProc ends the
    // dialog on this message. The log then shows the held-back messages in the order they were
    // posted.
    PostMessage(m_dialog, kEndMessage, 0, 0);
    win32::runModalLoop(m_dialog);
    EXPECT_EQ(recorded(), (Log{Recorded{WM_APP + 5, 0, 0}, Recorded{WM_SYSCOMMAND, SC_CLOSE, 0},
                               command(20, EN_KILLFOCUS), Recorded{kEndMessage, 0, 0}}));
}

TEST_F(CommonControls, TrackbarClampsItsPositionAlsoWhenTheRangeChanges) {
    HWND slider = item(50);
    EXPECT_EQ(SendMessage(slider, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessage(slider, TBM_GETRANGEMAX, 0, 0), 100);
    SendMessage(slider, TBM_SETPOS, TRUE, 40);
    SendMessage(slider, TBM_SETRANGEMIN, FALSE, 5);
    SendMessage(slider, TBM_SETRANGEMAX, FALSE, 30);
    // 40 lies above the new maximum and is pulled down to 30; below, 3 is raised to the minimum of
    // 5.
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 30);
    SendMessage(slider, TBM_SETPOS, TRUE, 3);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 5);
    SendMessage(slider, TBM_SETPOS, TRUE, 12);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 12);
    // The low word is the minimum and the high word the maximum. The position 12 is now too low
    // and becomes 32.
    SendMessage(slider, TBM_SETRANGE, TRUE, MAKELONG(32, 128));
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 32);
    // Setting a page or line size answers the one it replaces, here the initial 20 and 1.
    EXPECT_EQ(SendMessage(slider, TBM_SETPAGESIZE, 0, 8), 20);
    EXPECT_EQ(SendMessage(slider, TBM_GETPAGESIZE, 0, 0), 8);
    EXPECT_EQ(SendMessage(slider, TBM_SETLINESIZE, 0, 2), 1);
    EXPECT_EQ(SendMessage(slider, TBM_GETLINESIZE, 0, 0), 2);
}

TEST_F(CommonControls, AVisibleTrackbarSendsCustomDrawWheneverItPaints) {
    // repaint() paints before it returns, so the log can be read without running events.
    widget(50)->repaint();
    widget(51)->repaint(); // hidden: it paints nothing and sends nothing
    EXPECT_EQ(recorded(), Log{notify(50, NM_CUSTOMDRAW)});
    recorded().clear();
    SendMessage(item(50), TBM_SETPOS, TRUE, 70);
    processEvents();
    EXPECT_EQ(recorded(), Log{notify(50, NM_CUSTOMDRAW)}) << "a moved slider paints again";
}

} // namespace
} // namespace veltrano::test
