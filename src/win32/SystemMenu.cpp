#include "win32/SystemMenu.h"

#include <QAction>
#include <QMenu>

#include "win32/Menu.h"
#include "win32/Window.h"

namespace veltrano::win32 {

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
