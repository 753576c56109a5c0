// Icons: the images of an icon resource, loaded at one size, behind an HICON.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "win32/Windows.h"

namespace veltrano::win32 {

constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;

class Icon {
public:
    Icon(QIcon images, QPixmap image);
    Icon(const Icon &) = delete;
    Icon &operator=(const Icon &) = delete;
    ~Icon();

    static Icon *fromHandle(HICON hIcon);
    HICON handle() const { return m_handle; }
    const QPixmap &pixmap() const { return m_pixmap; }
    const QIcon &images() const { return m_images; }

private:
    HICON m_handle;
    QIcon m_images;
    QPixmap m_pixmap;
};

// The icon resource id at the size; the same handle for every load of one resource and size.
// Null when the resources hold no such icon.
HICON loadIconResource(int id, int size);
// A window's icon from its large and small icons (either may be null).
QIcon windowIconOf(HICON big, HICON small);

} // namespace veltrano::win32
