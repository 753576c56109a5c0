// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A menu: items with ids, texts and states, behind an HMENU.
#pragma once

#include <string>
#include <vector>

#include "win32/Windows.h"

namespace veltrano::win32 {

struct MenuItem {
    UINT flags;
    UINT_PTR id;
    std::string text;
};

class Menu {
public:
    Menu();
    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;
    ~Menu();

    static Menu *fromHandle(HMENU hMenu);
    HMENU handle() const { return m_handle; }

    void append(UINT flags, UINT_PTR id, const char *text);
    const std::vector<MenuItem> &items() const { return m_items; }
    // The item with the id (MF_BYCOMMAND) or at the position (MF_BYPOSITION); null when none.
    const MenuItem *find(UINT item, UINT flags) const;

private:
    HMENU m_handle;
    std::vector<MenuItem> m_items;
};

} // namespace veltrano::win32
