// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Button.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace veltrano::win32 {
namespace {

// Shows a Win32 button as a Qt push button, check box or group box, chosen from the style's type
// bits. The check state lives in m_checkState, and the Qt box only displays it. A user's click and
// BM_CLICK both pass through Qt's clicked signal to onUserClick, which updates the state and then
// tells the parent; BM_SETCHECK changes the state without telling it.
DWORD buttonType(DWORD style) {
    return style & BS_TYPEMASK;
}

bool isCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}

QWidget *makeWidget(DWORD style, QWidget *parent) {
    DWORD type = buttonType(style);
    if (type == BS_GROUPBOX) {
        return new QGroupBox(parent);
    }
    if (isCheckType(type)) {
        auto *box = new QCheckBox(parent);
        box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        return box;
    }
    // Any type that is neither a group box nor a check type ends up as a push button.
    auto *push = new QPushButton(parent);
    // Qt would otherwise let Enter press whichever button in a dialog has the focus; only the
    // BS_DEFPUSHBUTTON type is made the default.
    push->setAutoDefault(false);
    push->setDefault(type == BS_DEFPUSHBUTTON);
    return push;
}

} // namespace

Button::Button(const WindowCreation &creation)
    : Window(creation), m_kind(buttonType(creation.style) == BS_GROUPBOX ? Kind::GroupBox
                               : isCheckType(buttonType(creation.style)) ? Kind::CheckBox
                                                                         : Kind::Push) {
    QWidget *widget = makeWidget(creation.style, parent() ? parent()->widget() : nullptr);
    // Without WS_TABSTOP a button can still take the focus by a click, but the Tab key passes over
    // it.
    widget->setFocusPolicy(m_kind == Kind::GroupBox        ? Qt::NoFocus
                           : (creation.style & WS_TABSTOP) ? Qt::StrongFocus
                                                           : Qt::ClickFocus);
    setWidget(widget);
    // A group box is no QAbstractButton and has no clicked signal to connect.
    if (m_kind != Kind::GroupBox) {
        connectWidget(&QAbstractButton::clicked, [this] { onUserClick(); });
    }
}

LRESULT Button::classProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BM_GETCHECK:
        return m_checkState;
    case BM_SETCHECK:
        return onSetCheck(wParam);
    case BM_CLICK:
        return onClick();
    default:
        return defaultProcedure(message, wParam, lParam);
    }
}

// As Windows does, a state beyond what the box can show becomes its highest state.
LRESULT Button::onSetCheck(WPARAM state) {
    if (m_kind == Kind::CheckBox) {
        // On a two-state box, BST_INDETERMINATE (2) is stored as BST_CHECKED (1).
        m_checkState = std::min(static_cast<int>(state), maximumCheckState());
        showCheckState();
    }
    return 0;
}

// A click as if the user had made it: the box changes and BN_CLICKED goes to the parent.
LRESULT Button::onClick() {
    if (QAbstractButton *target = button(); target && isEnabled()) {
        target->click();
    }
    return 0;
}

void Button::onUserClick() {
    if (m_kind == Kind::CheckBox) {
        if (isAutomatic()) {
            // A two-state box goes 0, 1, 0; a three-state box goes 0, 1, 2, 0.
            m_checkState = (m_checkState + 1) % (maximumCheckState() + 1);
        }
        // The box shows its own state, which only an automatic box changes on a click.
        showCheckState();
    }
    // Sent last, so a handler that asks for BM_GETCHECK gets the state after the click.
    notifyParent(BN_CLICKED);
}

void Button::applyText() {
    if (!widget()) {
        return;
    }
    QString text = QString::fromStdString(this->text());
    if (m_kind == Kind::GroupBox) {
        static_cast<QGroupBox *>(widget())->setTitle(text);
    } else {
        button()->setText(text);
    }
}

void Button::showCheckState() {
    // The cast holds only for a check box, so callers test m_kind first.
    auto *box = static_cast<QCheckBox *>(widget());
    // By the time of a click Qt has already moved the box on by its own order, where partially
    // checked comes before checked. Setting it from m_checkState restores the Windows order, and
    // undoes the change on a box that is not automatic.
    box->setCheckState(m_checkState == BST_CHECKED         ? Qt::Checked
                       : m_checkState == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
}

bool Button::isAutomatic() const {
    DWORD type = buttonType(style());
    return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
}

int Button::maximumCheckState() const {
    // The result is also the number of states less one, which onUserClick relies on for its
    // wrap-around.
    DWORD type = buttonType(style());
    return type == BS_3STATE || type == BS_AUTO3STATE ? BST_INDETERMINATE : BST_CHECKED;
}

QAbstractButton *Button::button() const {
    // Null for a group box, so onClick does nothing there.
    return m_kind == Kind::GroupBox ? nullptr : static_cast<QAbstractButton *>(widget());
}

} // namespace veltrano::win32
