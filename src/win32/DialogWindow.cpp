// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/DialogWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "win32/MessageLoop.h"
#include "win32/TerminalView.h"

namespace veltrano::win32 {
namespace {

// Messages whose dialog procedure answers directly rather than through DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
    // The answer to WM_INITDIALOG is itself the value createDialog needs, whether to set the
    // focus. For other messages the procedure's return value only tells whether it handled them.
    return message == WM_INITDIALOG || message == WM_QUERYDRAGICON;
}

Qt::WindowFlags windowFlagsFor(DWORD style) {
    // CustomizeWindowHint turns off Qt's default title bar and buttons, so the dialog gets only
    // those its style asks for.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (style & WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    if (!(style & WS_CAPTION))
        flags |= Qt::FramelessWindowHint;
    return flags;
}

} // namespace

DialogWindow::DialogWindow(const WindowCreation &creation, DLGPROC dialogProc, const QFont &font,
                           Window *owner)
    : Window(creation), m_dialogProc(dialogProc), m_owner(owner), m_baseUnits(baseUnitsOf(font)) {
    // An owned top-level dialog becomes a Qt child of the owner's widget, which keeps it above the
    // owner; a child dialog lies inside its parent's widget.
    QWidget *parentWidget = isTopLevel() ? (owner ? owner->widget() : nullptr)
                                         : (parent() ? parent()->widget() : nullptr);
    auto *widget =
        new QWidget(parentWidget, isTopLevel() ? windowFlagsFor(style()) : Qt::WindowFlags());
    // The controls' widgets inherit this font, the same one the base units were measured from, so
    // text and layout scale together.
    widget->setFont(font);
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    if (isTopLevel() && !(style() & WS_THICKFRAME)) {
        // Without WS_THICKFRAME the user cannot resize the dialog.
        widget->setFixedSize(creation.rect.size());
    }
    if (isTopLevel() && terminalView() != nullptr) {
        // Nobody sees a window without a display, and painting one takes the toolkit's painter
        // threads, which a process at its thread limit cannot start: it would wait for ever. The
        // controls made inside inherit this.
        widget->setUpdatesEnabled(false);
    }
    setWidget(widget);
}

LRESULT DialogWindow::classProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR handled = m_dialogProc ? m_dialogProc(handle(), message, wParam, lParam) : FALSE;
    if (handled) {
        // The stored result keeps its last value until setMessageResult changes it; it is not
        // cleared between messages.
        return answersDirectly(message) ? handled : m_messageResult;
    }
    return defaultDialogProcedure(message, wParam, lParam);
}

LRESULT DialogWindow::defaultDialogProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        onClose();
        return 0;
    case DM_GETDEFID: {
        int id = defaultButtonId();
        // The id goes in the low word and DC_HASDEFID in the high word, so a caller can tell an
        // answer from the plain 0 for no default button.
        return id ? MAKELONG(static_cast<WORD>(id), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        // Setting 0 brings back the search for a button with the default style.
        m_defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_INITDIALOG:
    case WM_COMMAND:
    case WM_NOTIFY:
        // The zero for an unhandled WM_INITDIALOG makes createDialog leave the focus alone.
        return 0;
    default:
        return defaultProcedure(message, wParam, lParam);
    }
}

// As Windows does: a close request is the Cancel button's click, refused with a beep while a
// Cancel button is disabled.
void DialogWindow::onClose() {
    Window *cancel = findChild(IDCANCEL);
    if (cancel && !cancel->isEnabled()) {
        MessageBeep(0);
        return;
    }
    // Posted, so the dialog procedure gets the command only after the handling of WM_CLOSE has
    // returned. Without a Cancel button the command still goes out, with a null control handle.
    postMessage(handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(cancel ? cancel->handle() : nullptr));
}

// While a handler is busy the command waits in the queue: Esc during an export is a request the
// program looks for there.
void DialogWindow::sendCommand(int id) {
    Window *control = findChild(id);
    sendOrPostWhileBusy(handle(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                        reinterpret_cast<LPARAM>(control ? control->handle() : nullptr));
}

int DialogWindow::defaultButtonId() const {
    // An id set by DM_SETDEFID goes before the button styles.
    if (m_defaultId) {
        return m_defaultId;
    }
    for (const Window *child : children()) {
        if (child->className() == "BUTTON" && (child->style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            return child->id();
        }
    }
    return 0;
}

bool DialogWindow::onKeyPress(QKeyEvent *event) {
    // Qt marks the keypad's Enter with a modifier; dropping it lets that key count as a plain
    // Enter.
    Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier) {
        Window *focus = Window::fromWidget(QApplication::focusWidget());
        // The limit takes in plain and default push buttons. Such a button acts on Enter itself
        // when it has the focus, while on a check box or an edit field Enter goes to the default
        // button.
        bool onPushButton = focus && focus->parent() == this && focus->className() == "BUTTON" &&
                            (focus->style() & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
        int id = onPushButton ? focus->id() : defaultButtonId();
        // With no default button Enter still sends IDOK, even if the dialog has no control with
        // that id.
        id = id ? id : IDOK;
        Window *button = findChild(id);
        if (button && !button->isEnabled()) {
            MessageBeep(0);
        } else {
            sendCommand(id);
        }
        return true;
    }
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        sendCommand(IDCANCEL);
        return true;
    }
    return false;
}

bool DialogWindow::widgetEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::Close:
        // Qt would hide the window on an accepted close event. Ignoring it leaves the decision to
        // the message sent next.
        event->ignore();
        sendOrPostWhileBusy(handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case QEvent::KeyPress:
        return onKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu: {
        // From the keyboard (the Menu key) Windows gives no position: -1.
        const auto *request = static_cast<QContextMenuEvent *>(event);
        const QPoint at = request->globalPos();
        // Each coordinate keeps its low 16 bits, so a negative one, as on a screen left of the
        // primary, survives as a signed word: -40 becomes 0xFFD8.
        send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle()),
             request->reason() == QContextMenuEvent::Keyboard
                 ? -1
                 : MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
        return true;
    }
    case QEvent::Paint:
        sendPaint();
        return false;
    default:
        return false;
    }
}

bool DialogWindow::end(INT_PTR result) {
    if (m_ended) {
        return false;
    }
    // Only marks and hides the dialog, so a handler may call this and go on using its window;
    // DialogBoxParam destroys a modal dialog after its loop.
    m_ended = true;
    m_result = result;
    setVisible(false);
    return true;
}

bool DialogWindow::endInitialisation() {
    m_initialising = false;
    // False tells createDialog to keep the place the dialog took during WM_INITDIALOG.
    return !m_movedOrShown;
}

void DialogWindow::noteMovedOrShown() {
    // Moves and shows outside the initialisation do not count, among them the template's own
    // placing.
    if (m_initialising) {
        m_movedOrShown = true;
    }
}

} // namespace veltrano::win32
