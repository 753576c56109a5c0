// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CMenu.h"

#include <memory>
#include <unordered_map>

namespace {

// Wrappers of menus that no CMenu owns; dropped once their menu is gone.
std::unordered_map<HMENU, std::unique_ptr<CMenu>> &temporaryMenus() {
    static std::unordered_map<HMENU, std::unique_ptr<CMenu>> menus;
    return menus;
}

} // namespace

// Repeated calls for a living menu return the same wrapper. The map owns it, so callers must not
// delete it, nor keep it after the menu is gone, when a later call drops it.
CMenu *CMenu::FromHandle(HMENU hMenu) {
    if (!::IsMenu(hMenu)) {
        return nullptr;
    }
    auto &menus = temporaryMenus();
    // The handle asked for has just passed IsMenu, so its own entry survives this sweep.
    std::erase_if(menus, [](const auto &entry) { return !::IsMenu(entry.first); });
    auto &menu = menus[hMenu];
    // The lookup inserts an empty pointer for a new handle, which shows that the wrapper is still
    // to be made.
    if (!menu) {
        menu = std::make_unique<CMenu>();
        menu->m_hMenu = hMenu;
    }
    return menu.get();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

UINT CMenu::GetMenuItemCount() const {
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}

int CMenu::GetMenuString(UINT nIDItem, CString &rString, UINT nFlags) const {
    // The first call only measures. An item of 5 characters then gets a buffer of 6, for the
    // closing null, and ReleaseBuffer(5) trims the string back.
    int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    int copied =
        ::GetMenuString(m_hMenu, nIDItem, rString.GetBuffer(length + 1), length + 1, nFlags);
    rString.ReleaseBuffer(copied);
    return copied;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
