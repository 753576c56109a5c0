// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/SystemMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "win32/Menu.h"
#include "win32/Window.h"

namespace veltrano::win32 {
namespace {

constexpr char kKeyCatcherName[] = "veltrano.systemMenuKeys";

bool isAltSpace(const QEvent *event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Space &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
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

// Key presses go to the focused control, and a push button takes Space as its own press; so
// Alt+Space is caught before any control sees it.
class SystemMenuKeys : public QObject {
public:
    explicit SystemMenuKeys(QObject *parent) : QObject(parent) {
        setObjectName(QLatin1String(kKeyCatcherName));
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!isAltSpace(event)) {
            return false;
        }
        Window *window = ourTopLevelOf(watched);
        if (!window) {
            return false;
        }
        window->send(WM_SYSCOMMAND, SC_KEYMENU, ' ');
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
