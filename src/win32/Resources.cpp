// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Resources.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace veltrano::win32 {
namespace {

// Finds dialogs, dialog data, strings and icons by number in the registered modules. Each finder
// tells findIn which member of a module to scan and how to read a resource's key, and the first
// match wins. The list is a function-local static, so it is built on first use, even when a module
// registers before this file's own statics are initialised.
std::vector<const ResourceModule *> &modules() {
    static std::vector<const ResourceModule *> registered;
    return registered;
}

template <typename Resource, typename Member, typename Key>
const Resource *findIn(Member member, Key key, auto keyOf) {
    for (const ResourceModule *module : modules()) {
        for (const Resource &resource : module->*member) {
            if (keyOf(resource) == key) {
                return &resource;
            }
        }
    }
    return nullptr;
}

} // namespace

void registerResourceModule(const ResourceModule &module) {
    // Only the address is kept, so the module must outlive every lookup.
    modules().push_back(&module);
}

const DialogTemplate *findDialogTemplate(int id) {
    return findIn<DialogTemplate>(&ResourceModule::dialogs, id,
                                  [](const DialogTemplate &t) { return t.id; });
}

const DialogInit *findDialogInit(int dialogId) {
    return findIn<DialogInit>(&ResourceModule::dialogInits, dialogId,
                              [](const DialogInit &d) { return d.dialogId; });
}

const char *findString(UINT id) {
    const StringResource *found = findIn<StringResource>(
        &ResourceModule::strings, id, [](const StringResource &s) { return s.id; });
    return found ? found->text : nullptr;
}

const IconResource *findIcon(int id) {
    return findIn<IconResource>(&ResourceModule::icons, id,
                                [](const IconResource &i) { return i.id; });
}

int resourceNumber(LPCSTR name) {
    // Such a name is a number in a pointer's place and must not be dereferenced, so this test
    // comes first.
    if (IS_INTRESOURCE(name)) {
        return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    }
    if (name[0] != '#') {
        return -1;
    }
    int number = 0;
    const char *end = name + std::strlen(name);
    auto [rest, error] = std::from_chars(name + 1, end, number);
    // The digits must fill the whole rest: "#42" gives 42, while "#", "#42x" and "#-5" give -1.
    return (error == std::errc() && rest == end && number >= 0) ? number : -1;
}

} // namespace veltrano::win32
