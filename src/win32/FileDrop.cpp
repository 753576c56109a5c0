// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/FileDrop.h"

#include <climits>
#include <memory>
#include <optional>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include "win32/HandleTable.h"
#include "win32/MessageLoop.h"
#include "win32/ShellApi.h"
#include "win32/TextBuffer.h"
#include "win32/Window.h"

namespace veltrano::win32 {
namespace {

struct Drop {
    HWND target;
    std::vector<std::string> paths;
};

HandleTable<HDROP, Drop> &drops() {
    static HandleTable<HDROP, Drop> table;
    return table;
}

bool hasOpenDrop(HWND hWnd) {
    for (const Drop *drop : drops().objects()) {
        if (drop->target == hWnd) {
            return true;
        }
    }
    return false;
}

// A window beneath a modal one (the Open dialog, a message box) takes no input, files neither.
bool beneathModalWindow(const Window &window) {
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && window.widget() && modal != window.widget()->window();
}

bool acceptsDropNow(const Window &window) {
    return (window.exStyle() & WS_EX_ACCEPTFILES) && window.isEnabled() && !servingWhileBusy() &&
           !beneathModalWindow(window) && !hasOpenDrop(window.handle());
}

// The path of a file URL on this machine ("file:///p" or "file://localhost/p"), still
// percent-encoded; empty for any other URL.
QByteArray encodedLocalPath(const QByteArray &url) {
    for (const char *prefix : {"file://localhost/", "file:///"}) {
        if (url.startsWith(prefix)) {
            return url.mid(qstrlen(prefix) - 1);
        }
    }
    return {};
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The bytes a percent-encoded path stands for. Nothing when an escape is malformed (any byte
// made of it would be a guess, naming a file never dropped), when the path holds a NUL, or when
// it is longer than the system takes a path: such a name opens no file, and one of megabytes is
// refused before any work is spent on it.
std::optional<std::string> decodedPath(const QByteArray &encoded) {
    if (encoded.isEmpty() || encoded.size() >= 3 * PATH_MAX) {
        return std::nullopt;
    }
    std::string path;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            const int high = i + 2 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(encoded[i + 2]) : -1;
            if (low < 0) {
                return std::nullopt;
            }
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0') {
            return std::nullopt;
        }
        path += c;
    }
    return path.size() < PATH_MAX ? std::optional(std::move(path)) : std::nullopt;
}

// The raw list keeps the bytes of every name; QUrl's decoding would replace what is not UTF-8.
std::vector<std::string> localPathsOf(const QMimeData &data) {
    return localPathsOfUriList(data.data(QStringLiteral("text/uri-list")));
}

// A drag that carries no file of this machine is refused as it enters, so the pointer says so.
bool onDragOver(Window &window, QDragMoveEvent *event) {
    const bool entering = event->type() == QEvent::DragEnter;
    if (acceptsDropNow(window) && (!entering || !localPathsOf(*event->mimeData()).empty())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    return true;
}

// Windows posts WM_DROPFILES, so the drop has ended for the desktop before the program works on
// it.
bool onDrop(Window &window, QDropEvent *event) {
    std::vector<std::string> paths = localPathsOf(*event->mimeData());
    if (!acceptsDropNow(window) || paths.empty()) {
        event->ignore();
        return true;
    }
    HDROP hDrop = drops().add(new Drop{window.handle(), std::move(paths)});
    postMessage(window.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

std::vector<std::string> localPathsOfUriList(const QByteArray &uriList) {
    std::vector<std::string> paths;
    for (const QByteArray &line : uriList.split('\n')) {
        const QByteArray url = line.trimmed();
        if (url.isEmpty() || url.startsWith('#')) {
            continue;
        }
        if (auto path = decodedPath(encodedLocalPath(url))) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}

bool handleFileDropEvent(Window &window, QEvent *event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return onDragOver(window, static_cast<QDragMoveEvent *>(event));
    case QEvent::Drop:
        return onDrop(window, static_cast<QDropEvent *>(event));
    default:
        return false;
    }
}

// A stale drop handle finds nothing, so freeing one the program still holds is safe.
void releaseDropsOf(HWND hWnd) {
    for (HDROP hDrop : drops().handles()) {
        if (drops().find(hDrop)->target == hWnd) {
            DragFinish(hDrop);
        }
    }
}

} // namespace veltrano::win32

using namespace veltrano::win32;

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
    if (Window *window = Window::fromHandle(hWnd)) {
        DWORD exStyle = window->exStyle();
        window->setExStyle(fAccept ? exStyle | WS_EX_ACCEPTFILES : exStyle & ~WS_EX_ACCEPTFILES);
    }
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
    const Drop *drop = drops().find(hDrop);
    if (!drop) {
        return 0;
    }
    if (iFile == 0xFFFFFFFF) {
        return static_cast<UINT>(drop->paths.size());
    }
    if (iFile >= drop->paths.size()) {
        return 0;
    }
    const std::string &path = drop->paths[iFile];
    if (!lpszFile) {
        return static_cast<UINT>(path.size());
    }
    return static_cast<UINT>(copyText(path, lpszFile, static_cast<int>(cch)));
}

void DragFinish(HDROP hDrop) {
    std::unique_ptr<Drop> drop(drops().find(hDrop));
    drops().remove(hDrop);
}
