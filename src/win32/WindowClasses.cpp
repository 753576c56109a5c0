// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/WindowClasses.h"

#include <array>
#include <cstdio>

#include <QApplication>
#include <QString>

#include "win32/Button.h"
#include "win32/ComboBox.h"
#include "win32/DialogWindow.h"
#include "win32/Edit.h"
#include "win32/ProgressBar.h"
#include "win32/Static.h"
#include "win32/Trackbar.h"

namespace veltrano::win32 {
namespace {

// Turns a class name into a new window by searching one table that pairs each name with a creation
// function. A constructor has no address, so make wraps it in a plain function the table can hold;
// makeDialog does the same for the one class whose constructor takes more arguments. createWindow
// scans the table and calls the entry that matches.
template <typename Class> Window *make(const WindowCreation &creation) {
    return new Class(creation);
}

// A dialog window without a template: the default dialog font, no dialog procedure.
Window *makeDialog(const WindowCreation &creation) {
    return new DialogWindow(creation, nullptr, QApplication::font(), nullptr);
}

struct WindowClass {
    const char *name;
    Window *(*create)(const WindowCreation &);
};

constexpr std::array kWindowClasses = {
    WindowClass{"BUTTON", make<Button>},
    WindowClass{"STATIC", make<Static>},
    WindowClass{"EDIT", make<Edit>},
    WindowClass{"COMBOBOX", make<ComboBox>},
    WindowClass{"msctls_progress32", make<ProgressBar>},
    WindowClass{"msctls_trackbar32", make<Trackbar>},
    WindowClass{"#32770", makeDialog},
};

} // namespace

Window *createWindow(const WindowCreation &creation) {
    // Qt cannot create a widget without a QApplication; trying to would abort the program.
    if (!QApplication::instance()) {
        std::fprintf(stderr, "veltrano: a window before the window system was started\n");
        return nullptr;
    }
    QString name = QString::fromStdString(creation.className);
    for (const WindowClass &windowClass : kWindowClasses) {
        if (name.compare(QLatin1String(windowClass.name), Qt::CaseInsensitive) == 0) {
            // The copy carries the table's spelling, so a request for "button" gives a window
            // whose className() is "BUTTON".
            WindowCreation named = creation;
            named.className = windowClass.name;
            return windowClass.create(named);
        }
    }
    return nullptr;
}

} // namespace veltrano::win32
