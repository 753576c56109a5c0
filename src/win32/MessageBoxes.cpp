// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// MessageBox: a Qt message box on a display; on the terminal view its text goes to stderr and it
// answers as if its first button were pressed.
#include <array>
#include <cstdio>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "win32/TerminalView.h"
#include "win32/Window.h"
#include "win32/WindowSystem.h"

namespace {

struct ButtonSet {
    UINT type;
    std::array<int, 3> ids; // 0 ends the set
};

constexpr std::array kButtonSets = {
    ButtonSet{MB_OK, {IDOK, 0, 0}},
    ButtonSet{MB_OKCANCEL, {IDOK, IDCANCEL, 0}},
    ButtonSet{MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
    ButtonSet{MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
    ButtonSet{MB_YESNO, {IDYES, IDNO, 0}},
    ButtonSet{MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}},
};

const ButtonSet &buttonsFor(UINT type) {
    for (const ButtonSet &set : kButtonSets) {
        if (set.type == (type & MB_TYPEMASK)) {
            return set;
        }
    }
    return kButtonSets[0];
}

QMessageBox::StandardButton standardButton(int id) {
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

QMessageBox::Icon iconFor(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int showOnScreen(HWND owner, const QString &text, const QString &caption, UINT type) {
    auto *ownerWindow = veltrano::win32::Window::fromHandle(owner);
    QMessageBox box(iconFor(type), caption, text, QMessageBox::NoButton,
                    ownerWindow ? ownerWindow->topLevel()->widget() : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    // Win32 shows the text as it is: a file name that looks like markup must not become markup.
    box.setTextFormat(Qt::PlainText);
    const ButtonSet &set = buttonsFor(type);
    std::size_t defaultIndex = ((type & MB_DEFMASK) >> 8);
    for (std::size_t i = 0; i < set.ids.size() && set.ids[i]; ++i) {
        QPushButton *button = box.addButton(standardButton(set.ids[i]));
        button->setProperty("veltrano.id", set.ids[i]);
        if (i == defaultIndex) {
            box.setDefaultButton(button);
        }
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // Closing the box answers as its Cancel button would, else as the first one.
    if (!clicked) {
        bool hasCancel = std::find(set.ids.begin(), set.ids.end(), IDCANCEL) != set.ids.end();
        return hasCancel ? IDCANCEL : set.ids[0];
    }
    return clicked->property("veltrano.id").toInt();
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::string shownText = text ? text : "";
    std::string shownCaption = caption ? caption : "Error";
    if (!veltrano::win32::hasDisplay() || !QApplication::instance()) {
        if (auto *view = veltrano::win32::terminalView()) {
            view->showMessage(shownCaption, shownText);
        } else {
            std::fprintf(stderr, "%s: %s\n", shownCaption.c_str(), shownText.c_str());
        }
        return buttonsFor(type).ids[0];
    }
    return showOnScreen(owner, QString::fromStdString(shownText),
                        QString::fromStdString(shownCaption), type);
}
