// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Icon.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include <QGuiApplication>
#include <QIconEngine>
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

// An icon whose images are made when the toolkit first asks for them; copies share them.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_state(std::make_shared<State>(State{std::move(make), {}})) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Made only from icons that have images, so never null; asking must not decode them.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("veltrano.deferred"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };
    const QIcon &icon() {
        if (!m_state->icon) {
            m_state->icon = m_state->make();
        }
        return *m_state->icon;
    }
    std::shared_ptr<State> m_state;
};

} // namespace

Icon::Icon(const IconResource &resource, int size)
    : m_handle(icons().add(this)), m_resource(resource), m_size(size) {}

const Icon::Decoded &Icon::decoded() const {
    if (!m_decoded) {
        std::vector<QImage> images;
        Decoded result;
        for (const IconImage &image : m_resource.images) {
            QImage decoded;
            if (decoded.loadFromData(image.png.data(), static_cast<int>(image.png.size()), "PNG")) {
                images.push_back(decoded);
                result.images.addPixmap(QPixmap::fromImage(decoded));
            }
        }
        result.pixmap = bestImage(images, m_size);
        m_decoded = std::move(result);
    }
    return *m_decoded;
}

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
    if (!resource || resource->images.empty() || !QGuiApplication::instance()) {
        return nullptr;
    }
    auto icon = std::make_unique<Icon>(*resource, size);
    HICON handle = icon->handle();
    loaded.emplace(key, std::move(icon));
    return handle;
}

// Every image of the large icon's resource, so the desktop picks the size it shows, and the
// small icon's image.
QIcon windowIconOf(HICON big, HICON small) {
    if (!Icon::fromHandle(big) && !Icon::fromHandle(small)) {
        return {};
    }
    // The handles are looked up again when the images are wanted: an icon may be gone by then.
    return QIcon(new DeferredIconEngine([big, small] {
        const Icon *large = Icon::fromHandle(big);
        QIcon combined = large ? large->images() : QIcon();
        if (const Icon *icon = Icon::fromHandle(small)) {
            combined.addPixmap(icon->pixmap());
        }
        return combined;
    }));
}

} // namespace veltrano::win32

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    int id = veltrano::win32::resourceNumber(name);
    return id < 0 ? nullptr
                  : veltrano::win32::loadIconResource(id, veltrano::win32::kLargeIconSize);
}
