// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// xtool: looks at and works the X display the way a person at it would, for the tests that run
// the program under a virtual X server.
//
//   xtool find TITLE            prints "ID X Y WIDTH HEIGHT" of the mapped window titled TITLE
//   xtool screen 0              prints "WIDTH HEIGHT" of the screen
//   xtool list 0                prints "ID TITLE" of every mapped window with a title
//   xtool shot FILE             writes the whole screen to FILE as a PNG
//   xtool filled ID             prints how many pixels of the window's top third (where the
//                               progress bar is) are the highlight's blue
//   xtool painted ID            prints how many of the window's pixels in a hundred the program
//                               has painted (not the black an unpainted window shows)
//   xtool key ID KEYSYM [MODS]  types the key into the window (MODS: alt, shift)
//   xtool click ID X Y BUTTON   clicks at window coordinates, through the XTEST extension (Qt takes
//                               pointer input from XInput 2, which ignores sent events)
//   xtool drop ID FILE...       drags the files onto the middle of the window and drops them
//                               (XDND), as a file manager does
//   xtool close ID              asks the window to close, as its title bar's close box does
//                               (WM_DELETE_WINDOW)
//   xtool wm 0                  prints the name of the running window manager; exit 1 without
//                               one
//
// Exit status 0 on success, 1 when the window is not found, 2 on bad usage or no display, 3 when
// the window refused the drop, 4 when it did not answer the drag.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "XDrop.h"
#include "tools/PngWriter.h"

// The XTEST extension's calls; Debian ships its library with the X client libraries, its header
// only in a development package of its own.
extern "C" {
Bool XTestFakeButtonEvent(Display *display, unsigned int button, Bool isPress, unsigned long delay);
Bool XTestFakeMotionEvent(Display *display, int screen, int x, int y, unsigned long delay);
}

namespace {

// Windows come and go while the tree is walked: a request about one that has just gone fails,
// and that window is skipped instead of ending the tool as Xlib's default handler would.
bool g_requestFailed = false;

int noteFailedRequest(Display *, XErrorEvent *) {
    g_requestFailed = true;
    return 0;
}

// Whether every request sent so far went through.
bool requestsSucceeded(Display *display) {
    XSync(display, False);
    return !g_requestFailed;
}

struct Found {
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

std::string titleOf(Display *display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

bool search(Display *display, Window window, const std::string &title, Found &found) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
        titleOf(display, window) == title) {
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &found.x, &found.y,
                              &child);
        found.window = window;
        found.width = attributes.width;
        found.height = attributes.height;
        return true;
    }
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    bool hit = false;
    for (unsigned i = 0; i < count && !hit; ++i)
        hit = search(display, children[i], title, found);
    if (children)
        XFree(children);
    return hit;
}

void list(Display *display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        const std::string title = titleOf(display, window);
        if (!title.empty())
            std::printf("%lu %s\n", window, title.c_str());
    }
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
        list(display, children[i]);
    if (children)
        XFree(children);
}

XImage *grab(Display *display, Window window, int &width, int &height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return nullptr;
    width = attributes.width;
    height = attributes.height;
    return XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), AllPlanes, ZPixmap);
}

int shot(Display *display, const char *file) {
    int width = 0, height = 0;
    XImage *image = grab(display, DefaultRootWindow(display), width, height);
    if (image == nullptr)
        return 2;
    // The PNG writer takes square images: pad the screen to a square.
    const int side = std::max(width, height);
    veltrano::icongen::RgbaImage out{
        side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4, 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t *p = &out.rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            p[0] = static_cast<std::uint8_t>(pixel >> 16);
            p[1] = static_cast<std::uint8_t>(pixel >> 8);
            p[2] = static_cast<std::uint8_t>(pixel);
            p[3] = 255;
        }
    XDestroyImage(image);
    return veltrano::icongen::writeFile(file, veltrano::icongen::encodePng(out)) ? 0 : 2;
}

// How many pixels of the window's top `rowsShare` pass `test`; -1 when it cannot be read.
template <typename Test>
long countPixels(Display *display, Window window, double rowsShare, Test test, long &all) {
    int width = 0, height = 0;
    XImage *image = grab(display, window, width, height);
    if (image == nullptr)
        return -1;
    const int rows = static_cast<int>(height * rowsShare);
    long count = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            count += test(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    all = static_cast<long>(rows) * width;
    return count;
}

int filled(Display *display, Window window) {
    long all = 0;
    const long count = countPixels(
        display, window, 1.0 / 3,
        [](unsigned long pixel) {
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            return b > r + 60 && b > g + 20;
        },
        all);
    if (count < 0)
        return 2;
    std::printf("%ld\n", count);
    return 0;
}

int painted(Display *display, Window window) {
    long all = 0;
    const long count = countPixels(
        display, window, 1.0, [](unsigned long pixel) { return pixel != 0; }, all);
    if (count < 0)
        return 2;
    std::printf("%ld\n", all > 0 ? count * 100 / all : 0);
    return 0;
}

void sendKey(Display *display, Window window, const char *keysym, unsigned modifiers) {
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.state = modifiers;
    event.keycode = XKeysymToKeycode(display, XStringToKeysym(keysym));
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent *>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent *>(&event));
    XFlush(display);
}

void sendClick(Display *display, Window window, int x, int y, unsigned button) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    // A person's click: the pointer arrives, rests a moment, then the button goes down and up.
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
    usleep(100000);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XSync(display, False);
    usleep(50000);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

// What a window manager sends when the close box is clicked.
void sendClose(Display *display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
int windowManager(Display *display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) != Success ||
        data == nullptr || count == 0) {
        if (data)
            XFree(data);
        return 1;
    }
    const Window supporting = *reinterpret_cast<Window *>(data);
    XFree(data);
    const std::string name = titleOf(display, supporting);
    if (!requestsSucceeded(display) || name.empty())
        return 1;
    std::printf("%s\n", name.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        return 2;
    const std::unique_ptr<Display, int (*)(Display *)> connection(XOpenDisplay(nullptr),
                                                                  XCloseDisplay);
    Display *display = connection.get();
    if (display == nullptr)
        return 2;
    XSetErrorHandler(noteFailedRequest);
    const std::string command = argv[1];
    if (command == "find") {
        Found found;
        if (!search(display, DefaultRootWindow(display), argv[2], found))
            return 1;
        std::printf("%lu %d %d %d %d\n", found.window, found.x, found.y, found.width, found.height);
        return 0;
    }
    if (command == "screen") {
        std::printf("%d %d\n", DisplayWidth(display, DefaultScreen(display)),
                    DisplayHeight(display, DefaultScreen(display)));
        return 0;
    }
    if (command == "list") {
        list(display, DefaultRootWindow(display));
        return 0;
    }
    if (command == "shot")
        return shot(display, argv[2]);
    if (command == "wm")
        return windowManager(display);
    const Window window = std::strtoul(argv[2], nullptr, 0);
    if (command == "filled")
        return filled(display, window);
    if (command == "painted")
        return painted(display, window);
    if (command == "key" && argc >= 4) {
        unsigned modifiers = 0;
        for (int i = 4; i < argc; ++i)
            modifiers |= std::strcmp(argv[i], "alt") == 0 ? Mod1Mask : ShiftMask;
        sendKey(display, window, argv[3], modifiers);
        return requestsSucceeded(display) ? 0 : 1;
    }
    if (command == "close") {
        sendClose(display, window);
        return requestsSucceeded(display) ? 0 : 1;
    }
    if (command == "drop" && argc >= 4)
        return dropFiles(display, window, std::vector<std::string>(argv + 3, argv + argc));
    if (command == "click" && argc == 6) {
        sendClick(display, window, std::atoi(argv[3]), std::atoi(argv[4]),
                  static_cast<unsigned>(std::atoi(argv[5])));
        return requestsSucceeded(display) ? 0 : 1;
    }
    return 2;
}
