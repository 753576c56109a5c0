// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/SystemMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "win32/Menu.h"
#include "win32/MessageLoop.h"
#include "win32/Window.h"

namespace veltrano::win32 {
namespace {

constexpr char kKeyCatcherName[] = "veltrano.systemMenuKeys";

enum class SystemKey { None, AltSpace, ShiftF10, AltF4 };

SystemKey systemKeyOf(const QEvent *event) {
    if (event->type() != QEvent::KeyPress) {
        return SystemKey::None;
    }
    const auto *key = static_cast<const QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Space && modifiers == Qt::AltModifier) {
        return SystemKey::AltSpace;
    }
    if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        return SystemKey::ShiftF10;
    }
    if (key->key() == Qt::Key_F4 && modifiers == Qt::AltModifier) {
        return SystemKey::AltF4;
    }
    return SystemKey::None;
}

// The top-level window of ours that a widget lies in; none for Qt's own windows (an Open
// dialog, a menu), even when they are owned by one of ours.
Window *ourTopLevelOf(QObject *receiver) {
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!widget) {
        return nullptr;
    }
    QWidget *top = widget->window();
    Window *window = Window::fromWidget(top);
    return window && window->widget() == top && window->isTopLevel() ? window : nullptr;
}

// Key presses go to the focused control, and a push button takes Space as its own press; so the
// system menu's keys are caught before any control sees them. Window managers take Alt+Space and
// Alt+F4 for themselves where they run; Shift+F10 opens a context menu on every desktop (the Menu
// key does too, and the toolkit turns that into a context-menu request of its own).
class SystemMenuKeys : public QObject {
public:
    explicit SystemMenuKeys(QObject *parent) : QObject(parent) {
        setObjectName(QLatin1String(kKeyCatcherName));
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        const SystemKey key = systemKeyOf(event);
        Window *window = key == SystemKey::None ? nullptr : ourTopLevelOf(watched);
        if (!window) {
            return false;
        }
        switch (key) {
        case SystemKey::AltSpace:
            window->send(WM_SYSCOMMAND, SC_KEYMENU, ' ');
            break;
        case SystemKey::ShiftF10:
            window->send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window->handle()), -1);
            break;
        case SystemKey::AltF4:
            // During an export the request waits for the program to look for it.
            sendOrPostWhileBusy(window->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SystemKey::None:
            return false;
        }
        return true;
    }
};

} // namespace

void catchSystemMenuKeys(QApplication &application) {
    if (!application.findChild<QObject *>(QLatin1String(kKeyCatcherName),
                                          Qt::FindDirectChildrenOnly)) {
        application.installEventFilter(new SystemMenuKeys(&application));
    }
}

std::unique_ptr<Menu> makeSystemMenu(DWORD style) {
    auto menu = std::make_unique<Menu>();
    bool sizable = (style & WS_THICKFRAME) != 0;
    bool minimizable = (style & WS_MINIMIZEBOX) != 0;
    bool maximizable = (style & WS_MAXIMIZEBOX) != 0;
    if (minimizable || maximizable) {
        menu->append(MF_STRING | MF_GRAYED, SC_RESTORE, "元のサイズに戻す(&R)");
    }
    menu->append(MF_STRING, SC_MOVE, "移動(&M)");
    if (sizable) {
        menu->append(MF_STRING, SC_SIZE, "サイズ変更(&S)");
    }
    if (minimizable) {
        menu->append(MF_STRING, SC_MINIMIZE, "最小化(&N)");
    }
    if (maximizable) {
        menu->append(MF_STRING, SC_MAXIMIZE, "最大化(&X)");
    }
    menu->append(MF_SEPARATOR, 0, nullptr);
    menu->append(MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4");
    return menu;
}

void showSystemMenu(Window &window, QPoint globalPosition) {
    Menu *menu = window.systemMenu(false);
    if (!menu || !window.widget()) {
        return;
    }
    QMenu popup(window.widget());
    for (const MenuItem &item : menu->items()) {
        if (item.flags & MF_SEPARATOR) {
            popup.addSeparator();
            continue;
        }
        QAction *action = popup.addAction(QString::fromStdString(item.text));
        action->setData(QVariant::fromValue(static_cast<qulonglong>(item.id)));
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        action->setCheckable((item.flags & MF_CHECKED) != 0);
        action->setChecked((item.flags & MF_CHECKED) != 0);
    }
    HWND handle = window.handle();
    QAction *chosen = popup.exec(globalPosition);
    // The window may have gone while the menu was open.
    if (chosen && IsWindow(handle)) {
        SendMessage(handle, WM_SYSCOMMAND, static_cast<WPARAM>(chosen->data().toULongLong()),
                    MAKELPARAM(static_cast<WORD>(globalPosition.x()),
                               static_cast<WORD>(globalPosition.y())));
    }
}

} // namespace veltrano::win32
