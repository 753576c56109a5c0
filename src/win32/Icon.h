// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Icons: the images of an icon resource, loaded at one size, behind an HICON.
#pragma once

#include <optional>

#include <QIcon>
#include <QPixmap>

#include "win32/Windows.h"

namespace veltrano::win32 {

constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;

struct IconResource;

// The images are decoded when first asked for: a run without a display never shows them.
class Icon {
public:
    Icon(const IconResource &resource, int size);
    Icon(const Icon &) = delete;
    Icon &operator=(const Icon &) = delete;
    ~Icon();

    static Icon *fromHandle(HICON hIcon);
    HICON handle() const { return m_handle; }
    // The resource's image that suits the size (null when none decodes).
    const QPixmap &pixmap() const { return decoded().pixmap; }
    // Every image of the resource.
    const QIcon &images() const { return decoded().images; }

private:
    struct Decoded {
        QIcon images;
        QPixmap pixmap;
    };
    const Decoded &decoded() const;

    HICON m_handle;
    const IconResource &m_resource;
    int m_size;
    mutable std::optional<Decoded> m_decoded;
};

// The icon resource id at the size; the same handle for every load of one resource and size.
// Null when the resources hold no such icon.
HICON loadIconResource(int id, int size);
// A window's icon from its large and small icons (either may be null).
QIcon windowIconOf(HICON big, HICON small);

} // namespace veltrano::win32
