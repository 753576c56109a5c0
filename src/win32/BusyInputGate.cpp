// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/BusyInputGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace veltrano::win32 {
namespace {

// A press of Esc or of Alt+F4.
bool asksToStop(const QEvent &event) {
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    const auto &key = static_cast<const QKeyEvent &>(event);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F4 && modifiers == Qt::AltModifier);
}

// A person's input that acts on a control: a key, a click, the wheel, a touch.
bool isActingInput(const QEvent &event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

BusyInputGate::BusyInputGate() {
    QCoreApplication::instance()->installEventFilter(this);
}

BusyInputGate::~BusyInputGate() {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool BusyInputGate::eventFilter(QObject *, QEvent *event) {
    return isActingInput(*event) && !asksToStop(*event);
}

} // namespace veltrano::win32
