// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Static.h"

#include <QLabel>

#include "win32/Icon.h"
#include "win32/Resources.h"

namespace veltrano::win32 {

// Shows a Win32 static control as a QLabel holding text, an icon, a filled rectangle or a frame.
// The constructor finds the icon, hands the label to setWidget and then calls applyKind, which
// reads both and styles the label for its kind. A new icon from STM_SETICON goes through applyKind
// again, while text takes its own way through applyText.
Static::Static(const WindowCreation &creation) : Window(creation) {
    auto *label = new QLabel(parent() ? parent()->widget() : nullptr);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    // Without SS_NOTIFY the mouse events pass through the label to the widget beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents, !(creation.style & SS_NOTIFY));
    if (kind() == SS_ICON) {
        // An ordinal wins over the text, which may itself name a number: "#101" gives 101. Other
        // text gives -1, and the check below then leaves the control without an icon.
        int id =
            creation.textOrdinal ? creation.textOrdinal : resourceNumber(creation.text.c_str());
        m_icon = id > 0 ? loadIconResource(id, kLargeIconSize) : nullptr;
    }
    setWidget(label);
    applyKind();
}

LRESULT Static::classProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case STM_SETICON:
        return onSetIcon(reinterpret_cast<HICON>(wParam));
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(m_icon);
    default:
        return defaultProcedure(message, wParam, lParam);
    }
}

LRESULT Static::onSetIcon(HICON icon) {
    HICON previous = m_icon;
    // Other kinds ignore the new icon, yet still answer with the current one.
    if (kind() == SS_ICON) {
        m_icon = icon;
        applyKind();
    }
    return reinterpret_cast<LRESULT>(previous);
}

void Static::applyText() {
    // The comparison relies on SS_LEFT, SS_CENTER and SS_RIGHT being the kinds 0 to 2. The label
    // is checked too, so a call without one does nothing.
    if (QLabel *target = label(); target && kind() <= SS_RIGHT) {
        target->setText((style() & SS_NOPREFIX) ? QString::fromStdString(text())
                                                : textWithoutMnemonic(text()));
    }
}

void Static::applyKind() {
    QLabel *target = label();
    // Applied before the kinds, which is why the frame kinds below test the same style and leave
    // the sunken panel in place.
    if (style() & SS_SUNKEN) {
        target->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    switch (kind()) {
    case SS_LEFT:
        target->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        target->setWordWrap(true);
        break;
    case SS_CENTER:
        target->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        target->setWordWrap(true);
        break;
    case SS_RIGHT:
        target->setAlignment(Qt::AlignRight | Qt::AlignTop);
        target->setWordWrap(true);
        break;
    case SS_ICON:
        // As on Windows, the control takes the icon's size unless it centres the image.
        if (const Icon *icon = Icon::fromHandle(m_icon)) {
            target->setPixmap(icon->pixmap());
            if (!(style() & SS_CENTERIMAGE)) {
                // Runs again for each new icon, so the control's size follows the icon it shows.
                target->resize(icon->pixmap().size());
            } else {
                target->setAlignment(Qt::AlignCenter);
            }
        } else {
            // Removes the former picture when the icon was taken away or its handle is not found.
            target->clear();
        }
        break;
    case SS_WHITERECT:
    case SS_BLACKRECT:
    case SS_GRAYRECT: {
        QColor fill = kind() == SS_WHITERECT   ? QColor(Qt::white)
                      : kind() == SS_BLACKRECT ? QColor(Qt::black)
                                               : QColor(Qt::gray);
        QPalette palette = target->palette();
        palette.setColor(QPalette::Window, fill);
        target->setPalette(palette);
        // A child widget does not paint its palette's Window colour by itself, so without this the
        // fill would not show.
        target->setAutoFillBackground(true);
        break;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        if (!(style() & SS_SUNKEN)) {
            target->setFrameStyle(QFrame::Box | QFrame::Plain);
        }
        break;
    default:
        break;
    }
}

QLabel *Static::label() const {
    // The cast holds because the constructor sets a QLabel as the widget.
    return static_cast<QLabel *>(widget());
}

} // namespace veltrano::win32
