// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's resources as the resource compiler emits them, and their lookup. The generated
// code registers one module per script during static initialisation.
#pragma once

#include <span>

#include "win32/WinHost.h"
#include "win32/WinTypes.h"

namespace veltrano::win32 {

struct ControlTemplate {
    const char *className;
    const char *text;
    int textOrdinal; // a resource named by number (an icon of SS_ICON), 0 when the text is a text
    int id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy; // dialog units
};

struct DialogTemplate {
    int id;
    bool extended;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy; // dialog units
    const char *caption;
    const char *fontFace; // empty without DS_SETFONT
    int pointSize;
    int weight;
    bool italic;
    int charset;
    std::span<const ControlTemplate> controls;
};

struct StringResource {
    UINT id;
    const char *text;
};

struct IconImage {
    std::span<const unsigned char> png;
};

struct IconResource {
    int id;
    std::span<const IconImage> images;
};

struct ResourceModule {
    std::span<const DialogTemplate> dialogs;
    std::span<const DialogInit> dialogInits;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
};

// Keeps a reference to the module; modules registered earlier are searched first.
void registerResourceModule(const ResourceModule &module);
// Null when no module holds the resource.
const DialogTemplate *findDialogTemplate(int id);
const IconResource *findIcon(int id);

} // namespace veltrano::win32
