// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Wrapper of a menu, such as a window's system menu.
#pragma once

#include "mfc/CString.h"
#include "win32/Windows.h"

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu &) = delete;
    CMenu &operator=(const CMenu &) = delete;

    HMENU m_hMenu = nullptr;

    // A wrapper for the menu that lives as long as the menu's window; null for a null handle.
    static CMenu *FromHandle(HMENU hMenu);

    operator HMENU() const { return m_hMenu; }

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString &rString, UINT nFlags) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
};
