// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Menu.h"

#include <algorithm>

#include "win32/HandleTable.h"
#include "win32/TextBuffer.h"

namespace veltrano::win32 {
namespace {

// Keeps menus as lists of items behind HMENU handles and answers the Win32 menu calls from them. A
// Menu enters itself into one shared table when constructed and leaves it when destroyed. The
// global functions first turn the handle into a Menu, then mostly go through Menu::find, which
// reads its argument as a position or an id depending on the flags. A handle that is not found
// gives each function's own failure answer: FALSE, 0 or -1.
HandleTable<HMENU, Menu> &menus() {
    static HandleTable<HMENU, Menu> table;
    return table;
}

} // namespace

Menu::Menu() : m_handle(menus().add(this)) {}

Menu::~Menu() {
    menus().remove(m_handle);
}

Menu *Menu::fromHandle(HMENU hMenu) {
    return hMenu ? menus().find(hMenu) : nullptr;
}

void Menu::append(UINT flags, UINT_PTR id, const char *text) {
    bool separator = (flags & MF_SEPARATOR) != 0;
    // A separator keeps neither id nor text: append(MF_SEPARATOR, 7, "x") stores id 0 and an empty
    // string.
    m_items.push_back({flags, separator ? 0 : id, separator || !text ? std::string() : text});
}

// The pointer leads into the item vector, so a later append may invalidate it.
const MenuItem *Menu::find(UINT item, UINT flags) const {
    if (flags & MF_BYPOSITION) {
        return item < m_items.size() ? &m_items[item] : nullptr;
    }
    auto found = std::find_if(m_items.begin(), m_items.end(), [item](const MenuItem &entry) {
        // Separators are stored with id 0 and would otherwise answer a search for command 0.
        return !(entry.flags & MF_SEPARATOR) && entry.id == item;
    });
    return found == m_items.end() ? nullptr : &*found;
}

} // namespace veltrano::win32

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    auto *target = veltrano::win32::Menu::fromHandle(menu);
    // Submenus are refused, so no stored item came from a call with MF_POPUP.
    if (!target || (flags & MF_POPUP)) {
        return FALSE;
    }
    target->append(flags, idNewItem, newItem);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return veltrano::win32::Menu::fromHandle(menu) != nullptr;
}

int GetMenuItemCount(HMENU menu) {
    auto *target = veltrano::win32::Menu::fromHandle(menu);
    return target ? static_cast<int>(target->items().size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    auto *target = veltrano::win32::Menu::fromHandle(menu);
    const auto *item =
        target && pos >= 0 ? target->find(static_cast<UINT>(pos), MF_BYPOSITION) : nullptr;
    return item && !(item->flags & MF_SEPARATOR) ? static_cast<UINT>(item->id)
                                                 : static_cast<UINT>(-1);
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags) {
    auto *target = veltrano::win32::Menu::fromHandle(menu);
    const auto *entry = target ? target->find(item, flags) : nullptr;
    if (!entry) {
        return 0;
    }
    // Without room to copy into, the answer is the length of the text.
    if (!buffer || maxCount <= 0) {
        return static_cast<int>(entry->text.size());
    }
    return veltrano::win32::copyText(entry->text, buffer, maxCount);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto *target = veltrano::win32::Menu::fromHandle(menu);
    const auto *entry = target ? target->find(item, flags) : nullptr;
    // A plain enabled item answers 0, which callers must tell apart from -1 for no item.
    return entry ? (entry->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR))
                 : static_cast<UINT>(-1);
}
