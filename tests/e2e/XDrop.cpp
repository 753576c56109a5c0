// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "XDrop.h"

#include <chrono>
#include <cstdio>

#include <X11/Xatom.h>
#include <sys/select.h>

namespace {

// Plays the source side of a drag within one blocking call, driven by messages between a hidden
// window and the target. dropFiles takes the drag selection, announces the drag, and goes on to
// the drop only after the target has accepted the position. The paths do not travel in those
// messages: the target asks for them through the selection, so awaitMessage answers such requests
// while it waits for the status or the finish. One server timestamp ties selection, position and
// drop together.
struct Atoms {
    explicit Atoms(Display *display)
        : aware(XInternAtom(display, "XdndAware", False)),
          selection(XInternAtom(display, "XdndSelection", False)),
          enter(XInternAtom(display, "XdndEnter", False)),
          position(XInternAtom(display, "XdndPosition", False)),
          status(XInternAtom(display, "XdndStatus", False)),
          drop(XInternAtom(display, "XdndDrop", False)),
          finished(XInternAtom(display, "XdndFinished", False)),
          leave(XInternAtom(display, "XdndLeave", False)),
          copy(XInternAtom(display, "XdndActionCopy", False)),
          uriList(XInternAtom(display, "text/uri-list", False)),
          targets(XInternAtom(display, "TARGETS", False)) {}
    Atom aware, selection, enter, position, status, drop, finished, leave, copy, uriList, targets;
};

constexpr long kVersion = 5;

std::string fileUrl(const std::string &path) {
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        url += plain ? std::string(1, static_cast<char>(c)) : std::string(escaped);
    }
    return url;
}

// The empty event mask makes the server deliver the message to the client that created the target,
// whatever events that client selected.
void sendMessage(Display *display, Window target, Atom type, const long (&data)[5]) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The server's time now, from the property change it reports.
Time serverTime(Display *display, Window window) {
    const unsigned char nothing = 0;
    // Appending zero bytes leaves the property as it is but still raises a PropertyNotify, which
    // carries the time.
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

void answerRequest(Display *display, const Atoms &atoms, const XSelectionRequestEvent &request,
                   const std::string &list) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = request.property;
    // The property is written before the notification goes out, because the requestor reads it as
    // soon as it is notified.
    if (request.target == atoms.uriList) {
        XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(list.data()),
                        static_cast<int>(list.size()));
    } else if (request.target == atoms.targets) {
        const Atom offered[] = {atoms.targets, atoms.uriList};
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(offered), 2);
    } else {
        // None tells the requestor that the conversion was refused.
        reply.xselection.property = None;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Serves the window's requests for the list until it sends `type`; false after ten seconds.
bool awaitMessage(Display *display, const Atoms &atoms, Atom type, const std::string &list,
                  XClientMessageEvent &message) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Events Xlib has already read into its queue would not wake select, so the queue is
        // checked first.
        if (XPending(display) == 0) {
            const int fd = ConnectionNumber(display);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            // At most 100 ms, so that a silent target cannot hold the loop past its deadline for
            // long.
            timeval wait{0, 100000};
            select(fd + 1, &readable, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Any other event is taken off the queue and dropped.
        if (event.type == SelectionRequest)
            answerRequest(display, atoms, event.xselectionrequest, list);
        else if (event.type == ClientMessage && event.xclient.message_type == type) {
            message = event.xclient;
            return true;
        }
    }
    return false;
}

} // namespace

int dropFiles(Display *display, Window target, const std::vector<std::string> &paths) {
    const Atoms atoms(display);
    const Window root = DefaultRootWindow(display);
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    // Has to precede serverTime, which would otherwise block for a PropertyNotify that never
    // comes.
    XSelectInput(display, source, PropertyChangeMask);
    const Time now = serverTime(display, source);
    XSetSelectionOwner(display, atoms.selection, source, now);
    std::string list;
    // Every entry ends in CRLF, the last included, as text/uri-list wants.
    for (const std::string &path : paths)
        list += fileUrl(path) + "\r\n";

    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, target, &attributes))
        return 1;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, root, attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);
    const long src = static_cast<long>(source);
    // The version sits in the top byte; bit 0 stays clear, meaning the types are all listed in the
    // message itself.
    sendMessage(display, target, atoms.enter,
                {src, kVersion << 24, static_cast<long>(atoms.uriList), 0, 0});
    // Root coordinates packed in one value: x 300, y 200 gives 300 * 65536 + 200 = 19661000.
    sendMessage(display, target, atoms.position,
                {src, 0, (static_cast<long>(x) << 16) | y, static_cast<long>(now),
                 static_cast<long>(atoms.copy)});
    XClientMessageEvent status{};
    if (!awaitMessage(display, atoms, atoms.status, list, status))
        return 4;
    // Bit 0 of the status says whether the target would take a drop here; if not, the leave
    // message ends the drag.
    if ((status.data.l[1] & 1) == 0) {
        sendMessage(display, target, atoms.leave, {src, 0, 0, 0, 0});
        return 3;
    }
    sendMessage(display, target, atoms.drop, {src, 0, static_cast<long>(now), 0, 0});
    XClientMessageEvent finished{};
    if (!awaitMessage(display, atoms, atoms.finished, list, finished))
        return 4;
    // In version 5, bit 0 reports whether the target carried the drop out, so an accepted position
    // can still end in 3.
    return (finished.data.l[1] & 1) ? 0 : 3;
}
