// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/KeyboardMove.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace veltrano::win32 {
namespace {

// Lets the arrow keys move a top-level widget by filtering the events of the whole application
// object, ahead of the widgets they are meant for. startKeyboardMove creates the filter object,
// which then lives on its own until Enter, Esc, a mouse press or the application's deactivation
// ends it, or until it notices that the window is gone. The object's name among the application's
// children is how a later start finds a running move and ends it first.
QPoint stepFor(int key) {
    switch (key) {
    case Qt::Key_Left:
        return {-kKeyboardMoveStep, 0};
    case Qt::Key_Right:
        return {kKeyboardMoveStep, 0};
    case Qt::Key_Up:
        return {0, -kKeyboardMoveStep};
    case Qt::Key_Down:
        return {0, kKeyboardMoveStep};
    default:
        return {};
    }
}

// Takes every key and click of the application until the move ends; the window's controls see
// none of them meanwhile, as on Windows.
class KeyboardMove : public QObject {
public:
    explicit KeyboardMove(QWidget &window)
        : QObject(QApplication::instance()), m_window(&window), m_start(window.pos()) {
        // The application is also the parent, so a move still running when the application is
        // destroyed goes with it.
        QApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override {
        if (!m_window) {
            finish(); // the window has gone: the input is nobody's to take
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress:
            onKey(static_cast<QKeyEvent &>(*event));
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::MouseButtonPress:
            finish();
            return true;
        case QEvent::ApplicationDeactivate:
            // The event is passed on after the move ends, since others may need to know of the
            // deactivation.
            finish();
            return false;
        default:
            return false;
        }
    }

    void finish() {
        QApplication::instance()->removeEventFilter(this);
        // Deletion is deferred because finish is called from within this object's own eventFilter.
        deleteLater();
    }

private:
    void onKey(const QKeyEvent &key) {
        // A null step stands for every key that is not an arrow.
        if (const QPoint step = stepFor(key.key()); !step.isNull()) {
            m_window->move(m_window->pos() + step);
        } else if (key.key() == Qt::Key_Escape) {
            m_window->move(m_start);
            finish();
        } else if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            finish();
        }
    }

    // Becomes null by itself when the widget is destroyed, which eventFilter checks before any
    // use.
    QPointer<QWidget> m_window;
    QPoint m_start;
};

constexpr char kMoveName[] = "veltrano.keyboardMove";

} // namespace

void startKeyboardMove(QWidget &topLevel) {
    QObject *application = QApplication::instance();
    if (auto *running = application->findChild<QObject *>(QLatin1String(kMoveName),
                                                          Qt::FindDirectChildrenOnly)) {
        static_cast<KeyboardMove *>(running)->finish();
        // The finished move stays a child until its deferred deletion, so its name is cleared to
        // keep later searches from finding it instead of the new one.
        running->setObjectName({});
    }
    auto *move = new KeyboardMove(topLevel);
    move->setObjectName(QLatin1String(kMoveName));
}

} // namespace veltrano::win32
