// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Edit.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace veltrano::win32 {

// Backs an edit control with a QLineEdit and carries text both ways between the two. Typing
// reaches onUserEdit through textEdited, which stores the widget's text in the window and then
// notifies the parent; applyText copies the stored text back into the widget. WM_SETTEXT passes
// through the default procedure and ends in the same two notifications, EN_UPDATE before
// EN_CHANGE. EM_SETSEL touches only the widget's selection.
Edit::Edit(const WindowCreation &creation) : Window(creation) {
    auto *edit = new QLineEdit(parent() ? parent()->widget() : nullptr);
    DWORD style = creation.style;
    edit->setAlignment((style & ES_RIGHT)    ? Qt::AlignRight | Qt::AlignVCenter
                       : (style & ES_CENTER) ? Qt::AlignHCenter | Qt::AlignVCenter
                                             : Qt::AlignLeft | Qt::AlignVCenter);
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    edit->setFrame((style & WS_BORDER) || (creation.exStyle & WS_EX_CLIENTEDGE));
    edit->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    edit->setContextMenuPolicy(Qt::DefaultContextMenu);
    setWidget(edit);
    connectWidget(&QLineEdit::textEdited, [this] { onUserEdit(); });
}

LRESULT Edit::classProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        return onSetText(lParam);
    case EM_SETSEL:
        return onSetSelection(wParam, lParam);
    default:
        return defaultProcedure(message, wParam, lParam);
    }
}

LRESULT Edit::onSetText(LPARAM text) {
    LRESULT result = defaultProcedure(WM_SETTEXT, 0, text);
    notifyParent(EN_UPDATE);
    notifyParent(EN_CHANGE);
    return result;
}

// EM_SETSEL: from start to end in characters; -1 as the end selects to the end, -1 as the start
// removes the selection.
LRESULT Edit::onSetSelection(WPARAM start, LPARAM end) {
    QLineEdit *edit = lineEdit();
    // WPARAM is unsigned, so a start of -1 must turn signed again for the test below to see it.
    int first = static_cast<int>(static_cast<INT_PTR>(start));
    int last = static_cast<int>(end);
    int length = static_cast<int>(edit->text().size());
    if (first < 0) {
        edit->deselect();
        return 0;
    }
    if (last < 0 || last > length) {
        last = length;
    }
    first = std::min(first, length);
    // QLineEdit wants a start and a length, so a reversed range is turned round: in a text of 5, 4
    // to 2 selects 2 characters from 2, and 2 to -1 selects 3 from 2.
    edit->setSelection(std::min(first, last), std::abs(last - first));
    return 0;
}

void Edit::onUserEdit() {
    // Stored before the parent hears of it, so a handler that asks for the text gets the new one.
    storeText(lineEdit()->text().toStdString());
    notifyParent(EN_UPDATE);
    notifyParent(EN_CHANGE);
}

void Edit::applyText() {
    if (QLineEdit *edit = lineEdit()) {
        // setText would otherwise emit textChanged; the widget's signals stay blocked until the
        // scope ends.
        QSignalBlocker quiet(edit);
        edit->setText(QString::fromStdString(text()));
    }
}

bool Edit::widgetEvent(QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        notifyParent(EN_SETFOCUS);
    } else if (event->type() == QEvent::FocusOut) {
        notifyParent(EN_KILLFOCUS);
    }
    return false;
}

QLineEdit *Edit::lineEdit() const {
    return static_cast<QLineEdit *>(widget());
}

} // namespace veltrano::win32
