// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/MessageLoop.h"

#include <algorithm>
#include <deque>
#include <optional>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include "win32/BusyInputGate.h"
#include "win32/DialogWindow.h"
#include "win32/Window.h"

namespace veltrano::win32 {
namespace {

// Keeps posted messages and a pending quit code in one shared queue and runs the loops that drain
// it. A turn hands out one posted message, and only when there is none does it let Qt process
// events. Both loops stop at a quit code, but only runMessageLoop clears it, so a quit posted
// inside nested modal loops ends them one after another and still reaches the main loop.
// serveWindowSystemWhileBusy runs Qt's events without draining the queue, and meanwhile
// sendOrPostWhileBusy adds to it.
struct PostedMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Queue {
    std::deque<PostedMessage> messages;
    std::optional<int> quitCode;
};

Queue &queue() {
    static Queue posted;
    return posted;
}

// A turn may be asleep inside processEvents, and an entry in our own queue is no event to Qt, so
// the dispatcher has to be woken to make the loop look again.
void wakeUp() {
    if (auto *dispatcher = QAbstractEventDispatcher::instance()) {
        dispatcher->wakeUp();
    }
}

bool dispatchPosted() {
    auto &messages = queue().messages;
    if (messages.empty()) {
        return false;
    }
    PostedMessage next = messages.front();
    // The message leaves the queue before it is sent, since its handler may post, remove messages
    // or run a loop of its own on the same queue.
    messages.pop_front();
    SendMessage(next.hWnd, next.message, next.wParam, next.lParam);
    return true;
}

// One turn: a posted message if there is one, else Qt's events, waiting for some when asked.
void turn(bool wait) {
    if (dispatchPosted()) {
        return;
    }
    if (!QCoreApplication::instance()) {
        return;
    }
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    // processEvents does not carry out deleteLater when no Qt event loop is running, so the
    // deferred deletions are asked for explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool dialogRunning(HWND dialog) {
    // The cast gives null for a window that is not a dialog or no longer exists, which ends the
    // modal loop as well.
    auto *window = dynamic_cast<DialogWindow *>(Window::fromHandle(dialog));
    return window && !window->hasEnded();
}

} // namespace

void postMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    queue().messages.push_back({hWnd, message, wParam, lParam});
    wakeUp();
}

void removePostedMessages(HWND hWnd) {
    std::erase_if(queue().messages, [hWnd](const PostedMessage &m) { return m.hWnd == hWnd; });
}

bool peekPostedMessage(MSG &found, HWND hWnd, UINT first, UINT last, bool remove) {
    auto &messages = queue().messages;
    const bool anyMessage = first == 0 && last == 0;
    auto match = std::find_if(messages.begin(), messages.end(), [&](const PostedMessage &m) {
        return (!hWnd || m.hWnd == hWnd) &&
               (anyMessage || (m.message >= first && m.message <= last));
    });
    if (match == messages.end()) {
        return false;
    }
    found = MSG{match->hWnd, match->message, match->wParam, match->lParam};
    // When not removed, the message keeps its place and will still be dispatched in order.
    if (remove) {
        messages.erase(match);
    }
    return true;
}

void postQuit(int exitCode) {
    queue().quitCode = exitCode;
    wakeUp();
}

void runModalLoop(HWND dialog) {
    // Without an event source the loop could only spin; posted messages are still served.
    bool canWait = QCoreApplication::instance() != nullptr;
    while (dialogRunning(dialog) && !queue().quitCode) {
        if (!canWait && queue().messages.empty()) {
            return;
        }
        turn(true);
    }
}

int runMessageLoop() {
    while (!queue().quitCode) {
        if (!QCoreApplication::instance() && queue().messages.empty()) {
            return 0;
        }
        turn(true);
    }
    int code = *queue().quitCode;
    // Cleared so that a later loop does not stop at once on the old code.
    queue().quitCode.reset();
    return code;
}

namespace {

bool g_serving = false;

} // namespace

void serveWindowSystemWhileBusy() {
    // Handlers run by processEvents may come back here, for instance through a progress bar's
    // show; the nested call returns at once.
    if (g_serving || !QCoreApplication::instance()) {
        return;
    }
    g_serving = true;
    {
        // The gate lives just as long as this block, so it is gone before serving is marked as
        // over.
        const BusyInputGate gate;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    g_serving = false;
}

bool servingWhileBusy() {
    return g_serving;
}

void sendOrPostWhileBusy(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_serving) {
        postMessage(hWnd, message, wParam, lParam);
    } else {
        SendMessage(hWnd, message, wParam, lParam);
    }
}

} // namespace veltrano::win32
