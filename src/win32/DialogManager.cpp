// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/DialogManager.h"

#include <algorithm>
#include <cstdio>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "win32/DialogWindow.h"
#include "win32/MessageLoop.h"
#include "win32/WindowClasses.h"

namespace veltrano::win32 {
namespace {

// Builds a dialog from its template: the font gives the base units, the units size the window and
// its controls, and WM_INITDIALOG then goes to the dialog procedure. The dialog is placed from the
// template before that message and may be centred after it, unless it was moved or shown
// meanwhile. DialogBoxParam adds a disabled owner and a modal loop around this. EndDialog only
// records the result and hides the window; DialogBoxParam reads the result and then destroys the
// window. The dialog procedure may destroy the dialog at any message, so handles are tested again
// afterwards.
QFont fontOf(const DialogTemplate &t) {
    return (t.style & DS_SETFONT) ? dialogFont(t.fontFace, t.pointSize, t.weight, t.italic)
                                  : dialogFont(nullptr, 0, 0, false);
}

bool createControls(const DialogTemplate &t, DialogWindow &dialog) {
    for (const ControlTemplate &c : t.controls) {
        WindowCreation creation{
            c.className,   c.text,
            c.textOrdinal, c.style | WS_CHILD,
            c.exStyle,     dialogUnitsToPixels(dialog.baseUnits(), c.x, c.y, c.cx, c.cy),
            &dialog,       c.id};
        // One control that cannot be created fails the whole dialog; createDialog then destroys it
        // with the controls made so far.
        if (!createWindow(creation)) {
            std::fprintf(stderr, "veltrano: dialog %d: unknown control class \"%s\"\n", t.id,
                         c.className);
            return false;
        }
    }
    return true;
}

HWND firstTabStop(const DialogWindow &dialog) {
    for (const Window *child : dialog.children()) {
        // Hidden and disabled controls are passed over, so the answer can change while
        // WM_INITDIALOG runs.
        if ((child->style() & WS_TABSTOP) && child->isVisible() && child->isEnabled()) {
            return child->handle();
        }
    }
    return nullptr;
}

bool centres(const DialogTemplate &t) {
    if (t.style & DS_CENTER) {
        return true;
    }
    // A template at 0,0 counts as having no position of its own and is centred, unless a style
    // ties it to the mouse or to screen coordinates.
    return t.x == 0 && t.y == 0 && !(t.style & (DS_CENTERMOUSE | DS_ABSALIGN));
}

QRect workAreaFor(const Window *owner) {
    QScreen *screen =
        owner && owner->widget() ? owner->widget()->screen() : QGuiApplication::primaryScreen();
    // The fixed rectangle serves only when there is no screen to ask.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Where the template puts the dialog, relative to its owner's client area; before it
// initialises, so that a move during the initialisation wins.
void placeFromTemplate(DialogWindow &dialog, const DialogTemplate &t) {
    QWidget *widget = dialog.widget();
    Window *owner = dialog.owner();
    if (t.style & DS_CENTERMOUSE) {
        widget->move(QCursor::pos() - QPoint(widget->width() / 2, widget->height() / 2));
        return;
    }
    // Only the corner is used, hence the zero sizes. DS_ABSALIGN, or having no owner, measures it
    // from the screen's origin.
    QRect units = dialogUnitsToPixels(dialog.baseUnits(), t.x, t.y, 0, 0);
    QPoint origin = owner && owner->widget() && !(t.style & DS_ABSALIGN)
                        ? owner->widget()->mapToGlobal(QPoint(0, 0))
                        : QPoint(0, 0);
    widget->move(origin + units.topLeft());
}

void centre(DialogWindow &dialog) {
    QWidget *widget = dialog.widget();
    Window *owner = dialog.owner();
    // A hidden or minimised owner has no useful frame to centre over, so the work area is used
    // instead.
    bool ownerShown = owner && owner->widget() && owner->isVisible() && !owner->isIconic();
    QRect ownerFrame = ownerShown ? owner->widget()->frameGeometry() : QRect();
    widget->move(centredPosition(widget->size(), ownerFrame, ownerShown, workAreaFor(owner)));
}

} // namespace

QPoint centredPosition(QSize size, const QRect &ownerFrame, bool ownerShown,
                       const QRect &workArea) {
    // With an owner at x 100, 400 wide, and a dialog 200 wide, x becomes 100 + (400 - 200) / 2 =
    // 200.
    QRect area = ownerShown ? ownerFrame : workArea;
    QPoint position(area.x() + (area.width() - size.width()) / 2,
                    area.y() + (area.height() - size.height()) / 2);
    // Kept on the work area, as Windows keeps a centred dialog on its monitor.
    position.setX(std::clamp(position.x(), workArea.left(),
                             std::max(workArea.left(), workArea.right() + 1 - size.width())));
    // QRect's bottom is the last row inside, hence the + 1: on a work area of rows 0 to 767, a
    // dialog 200 high goes no lower than 768 - 200 = 568. The max keeps the bounds in order for a
    // dialog higher than the area, which then starts at its top.
    position.setY(std::clamp(position.y(), workArea.top(),
                             std::max(workArea.top(), workArea.bottom() + 1 - size.height())));
    return position;
}

HWND createDialog(const DialogTemplate &t, HWND parent, DLGPROC dialogProc, LPARAM initParam,
                  DialogRun run) {
    // Qt aborts the process when a widget is made without an application object, so this is tested
    // first.
    if (!QGuiApplication::instance()) {
        std::fprintf(stderr, "veltrano: dialog %d before the window system was started\n", t.id);
        return nullptr;
    }
    Window *parentWindow = Window::fromHandle(parent);
    bool child = (t.style & WS_CHILD) != 0;
    // A child dialog has a parent and no owner. Any other is owned by the top-level window around
    // the given parent, so a control's handle will do as parent.
    Window *owner = !child && parentWindow ? parentWindow->topLevel() : nullptr;
    QFont font = fontOf(t);
    BaseUnits units = baseUnitsOf(font);
    // WS_VISIBLE is held back so that the dialog is not shown half built; the template's own style
    // decides at the end.
    WindowCreation creation{"#32770",
                            t.caption,
                            0,
                            t.style & ~WS_VISIBLE,
                            t.exStyle,
                            dialogUnitsToPixels(units, 0, 0, t.cx, t.cy),
                            child ? parentWindow : nullptr,
                            0};
    auto *dialog = new DialogWindow(creation, dialogProc, font, owner);
    // Kept because the pointer may dangle once the dialog procedure has run, while the handle can
    // still be tested.
    HWND handle = dialog->handle();
    if (run == DialogRun::Modal) {
        // Set before the first show, as Qt does not apply a new modality to a visible window.
        dialog->widget()->setWindowModality(Qt::ApplicationModal);
    }
    if (!createControls(t, *dialog)) {
        dialog->destroy();
        return nullptr;
    }
    if (dialog->isTopLevel()) {
        placeFromTemplate(*dialog, t);
    }
    // Begun after the template's placing, so that only moves and shows during WM_INITDIALOG can
    // prevent the centring.
    dialog->beginInitialisation();
    HWND focus = firstTabStop(*dialog);
    LRESULT wantsFocus = dialog->send(WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
    if (!IsWindow(handle)) {
        return nullptr; // the dialog procedure destroyed its dialog
    }
    bool mayCentre = dialog->endInitialisation();
    if (wantsFocus) {
        // Searched again because the procedure may have hidden or disabled controls. A zero answer
        // to WM_INITDIALOG leaves the focus where the procedure put it.
        if (HWND first = firstTabStop(*dialog)) {
            SetFocus(first);
        }
    }
    if (mayCentre && dialog->isTopLevel() && centres(t)) {
        centre(*dialog);
    }
    // A modal dialog is shown even without WS_VISIBLE, since its loop waits for the user. One that
    // called EndDialog during its initialisation stays hidden.
    if ((t.style & WS_VISIBLE) || run == DialogRun::Modal) {
        if (!dialog->hasEnded()) {
            ShowWindow(handle, SW_SHOW);
        }
    }
    return handle;
}

} // namespace veltrano::win32

using veltrano::win32::DialogWindow;
using veltrano::win32::Window;

HWND CreateDialogParam(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                       LPARAM initParam) {
    const auto *found =
        veltrano::win32::findDialogTemplate(veltrano::win32::resourceNumber(templateName));
    return found ? veltrano::win32::createDialog(*found, parent, dialogProc, initParam,
                                                 veltrano::win32::DialogRun::Modeless)
                 : nullptr;
}

INT_PTR DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                       LPARAM initParam) {
    const auto *found =
        veltrano::win32::findDialogTemplate(veltrano::win32::resourceNumber(templateName));
    if (!found) {
        return -1;
    }
    Window *parentWindow = Window::fromHandle(parent);
    HWND owner = parentWindow ? parentWindow->topLevel()->handle() : nullptr;
    // Remembers whether this call does the disabling: an owner already disabled, as by an outer
    // modal dialog, must stay so when this one ends.
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) {
        EnableWindow(owner, FALSE);
    }
    HWND dialog = veltrano::win32::createDialog(*found, parent, dialogProc, initParam,
                                                veltrano::win32::DialogRun::Modal);
    INT_PTR result = -1;
    if (dialog) {
        veltrano::win32::runModalLoop(dialog);
        // Looked up afresh, since the window may have gone during the loop. Unless EndDialog was
        // called, the result stays -1.
        if (auto *window = dynamic_cast<DialogWindow *>(Window::fromHandle(dialog));
            window && window->hasEnded()) {
            result = window->result();
        }
    }
    // The owner is enabled before the dialog is destroyed, so that it can take the activation
    // back.
    if (disabledOwner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        if (QWidget *widget = Window::fromHandle(owner)->widget()) {
            widget->activateWindow();
        }
    }
    DestroyWindow(dialog);
    return result;
}

BOOL EndDialog(HWND hDlg, INT_PTR result) {
    auto *dialog = dynamic_cast<DialogWindow *>(Window::fromHandle(hDlg));
    if (!dialog) {
        return FALSE;
    }
    // A second call also returns TRUE, but the first result stands.
    dialog->end(result);
    return TRUE;
}

BOOL MapDialogRect(HWND hDlg, LPRECT rect) {
    auto *dialog = dynamic_cast<DialogWindow *>(Window::fromHandle(hDlg));
    if (!dialog || !rect) {
        return FALSE;
    }
    const auto &units = dialog->baseUnits();
    // All four edges are scaled as if they were x, y, width and height, so width() below is the
    // scaled right edge. With a base width of 8, a right edge of 50 becomes 100.
    QRect corners = veltrano::win32::dialogUnitsToPixels(units, rect->left, rect->top, rect->right,
                                                         rect->bottom);
    *rect = RECT{corners.x(), corners.y(), corners.width(), corners.height()};
    return TRUE;
}
