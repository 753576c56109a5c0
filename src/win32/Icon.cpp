#include "win32/Icon.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

#include <QGuiApplication>
#include <QImage>

#include "win32/HandleTable.h"
#include "win32/Resources.h"

namespace veltrano::win32 {
namespace {

HandleTable<HICON, Icon> &icons() {
    static HandleTable<HICON, Icon> table;
    return table;
}

std::size_t colourCount(const QImage &image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

// Like Windows, the image of the size with the most colours; else the nearest larger image
// scaled down (or the largest scaled up).
QPixmap bestImage(const std::vector<QImage> &images, int size) {
    const QImage *best = nullptr;
    auto better = [size](const QImage &candidate, const QImage &current) {
        bool candidateExact = candidate.width() == size;
        bool currentExact = current.width() == size;
        if (candidateExact != currentExact) {
            return candidateExact;
        }
        if (candidateExact) {
            return colourCount(candidate) > colourCount(current);
        }
        bool candidateLarger = candidate.width() > size;
        bool currentLarger = current.width() > size;
        if (candidateLarger != currentLarger) {
            return candidateLarger;
        }
        return candidateLarger ? candidate.width() < current.width()
                               : candidate.width() > current.width();
    };
    for (const QImage &image : images) {
        if (!best || better(image, *best)) {
            best = &image;
        }
    }
    if (!best) {
        return {};
    }
    QImage chosen = best->width() == size
                        ? *best
                        : best->scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(chosen);
}

} // namespace

Icon::Icon(QIcon images, QPixmap image)
    : m_handle(icons().add(this)), m_images(std::move(images)), m_pixmap(std::move(image)) {}

Icon::~Icon() {
    icons().remove(m_handle);
}

Icon *Icon::fromHandle(HICON hIcon) {
    return hIcon ? icons().find(hIcon) : nullptr;
}

HICON loadIconResource(int id, int size) {
    static std::map<std::pair<int, int>, std::unique_ptr<Icon>> loaded;
    auto key = std::make_pair(id, size);
    if (auto found = loaded.find(key); found != loaded.end()) {
        return found->second->handle();
    }
    const IconResource *resource = findIcon(id);
    // Images need Qt's application; before the window system starts there are no icons.
    if (!resource || !QGuiApplication::instance()) {
        return nullptr;
    }
    std::vector<QImage> images;
    QIcon all;
    for (const IconImage &image : resource->images) {
        QImage decoded;
        if (decoded.loadFromData(image.png.data(), static_cast<int>(image.png.size()), "PNG")) {
            images.push_back(decoded);
            all.addPixmap(QPixmap::fromImage(decoded));
        }
    }
    QPixmap pixmap = bestImage(images, size);
    if (pixmap.isNull()) {
        return nullptr;
    }
    auto icon = std::make_unique<Icon>(all, pixmap);
    HICON handle = icon->handle();
    loaded.emplace(key, std::move(icon));
    return handle;
}

// Every image of the large icon's resource, so the desktop picks the size it shows, and the
// small icon's image.
QIcon windowIconOf(HICON big, HICON small) {
    const Icon *large = Icon::fromHandle(big);
    QIcon combined = large ? large->images() : QIcon();
    if (const Icon *icon = Icon::fromHandle(small)) {
        combined.addPixmap(icon->pixmap());
    }
    return combined;
}

} // namespace veltrano::win32

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    int id = veltrano::win32::resourceNumber(name);
    return id < 0 ? nullptr
                  : veltrano::win32::loadIconResource(id, veltrano::win32::kLargeIconSize);
}
