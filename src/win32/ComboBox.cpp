// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/ComboBox.h"

#include <QComboBox>
#include <QEvent>

#include "win32/TextBuffer.h"

namespace veltrano::win32 {
namespace {

// Answers the CB_ messages from a QComboBox, which itself holds the items and the selection, so
// there is no second list to keep in step. Changes asked for by message run inside changeQuietly,
// whose m_changing flag keeps onUserSelection silent; a change made outside it, such as the
// user's, sends CBN_SELCHANGE to the parent. Strings are added through onInsertString whether or
// not the list is sorted, and isValidIndex guards the messages that name an existing item.
QString textOf(LPCSTR text) {
    return QString::fromUtf8(text ? text : "");
}

} // namespace

ComboBox::ComboBox(const WindowCreation &creation) : Window(creation) {
    auto *box = new QComboBox(parent() ? parent()->widget() : nullptr);
    // The two low style bits hold the box's type; every type but CBS_DROPDOWNLIST lets the user
    // type text.
    box->setEditable((creation.style & 0x3) != CBS_DROPDOWNLIST);
    box->setFocusPolicy((creation.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Set before anything is measured, since the line height and the size hint below depend on the
    // font.
    box->setFont(parent() && parent()->widget() ? parent()->widget()->font() : box->font());
    // The template's height includes the drop-down list; the box itself is one line high.
    int listHeight = creation.rect.height();
    int lineHeight = std::max(1, box->fontMetrics().height() + 2);
    // One line is taken off for the box itself: a height of 100 with lines of 20 shows 4 items,
    // and a very small height still shows 1.
    box->setMaxVisibleItems(std::max(1, listHeight / lineHeight - 1));
    WindowCreation placed = creation;
    placed.rect.setHeight(box->sizeHint().height());
    setWidget(box);
    box->setGeometry(placed.rect);
    connectWidget(&QComboBox::currentIndexChanged, [this] { onUserSelection(); });
}

LRESULT ComboBox::classProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case CB_ADDSTRING:
        return onAddString(reinterpret_cast<LPCSTR>(lParam));
    case CB_INSERTSTRING:
        return onInsertString(wParam, reinterpret_cast<LPCSTR>(lParam));
    case CB_DELETESTRING:
        return onDeleteString(wParam);
    case CB_RESETCONTENT:
        return onResetContent();
    case CB_GETCOUNT:
        return combo()->count();
    case CB_GETCURSEL:
        // Qt's -1 for no selection is the same value as CB_ERR, so it needs no translation.
        return combo()->currentIndex();
    case CB_SETCURSEL:
        return onSetCurrentSelection(wParam);
    case CB_GETLBTEXT:
        return onGetText(wParam, reinterpret_cast<LPSTR>(lParam));
    case CB_GETLBTEXTLEN:
        return onGetTextLength(wParam);
    case CB_FINDSTRINGEXACT:
        return onFindStringExact(wParam, reinterpret_cast<LPCSTR>(lParam));
    default:
        return defaultProcedure(message, wParam, lParam);
    }
}

template <typename Change> void ComboBox::changeQuietly(Change change) {
    // The old value is put back rather than false, so a change nested in another does not let
    // notifications through before the outer one ends.
    bool wasChanging = m_changing;
    m_changing = true;
    change(combo());
    m_changing = wasChanging;
}

LRESULT ComboBox::onAddString(LPCSTR text) {
    QString item = textOf(text);
    int index = combo()->count();
    if (style() & CBS_SORT) {
        index = 0;
        // Stops at the first item that sorts after the new one, so an equal item stays ahead: "b"
        // added to a, b, c goes to index 2. This counts on the list being in order already, which
        // CB_INSERTSTRING does not ensure.
        while (index < combo()->count() &&
               QString::compare(combo()->itemText(index), item, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    return onInsertString(static_cast<WPARAM>(index), text);
}

LRESULT ComboBox::onInsertString(WPARAM index, LPCSTR text) {
    // The index arrives unsigned; the signed casts bring back -1, which means the end of the list.
    int at = static_cast<int>(static_cast<INT_PTR>(index));
    // An index equal to the count is allowed and appends.
    if (at < -1 || at > combo()->count()) {
        return CB_ERR;
    }
    at = at == -1 ? combo()->count() : at;
    changeQuietly([&](QComboBox *box) {
        // The same item must stay selected after the insertion: with item 1 selected, inserting at
        // 0 moves the selection to 2, while inserting at 2 leaves it at 1.
        int selected = box->currentIndex();
        box->insertItem(at, textOf(text));
        // Qt selects the first item added to an empty list; Windows selects nothing.
        box->setCurrentIndex(selected < 0 ? -1 : (selected >= at ? selected + 1 : selected));
    });
    return at;
}

LRESULT ComboBox::onDeleteString(WPARAM index) {
    if (!isValidIndex(index)) {
        return CB_ERR;
    }
    changeQuietly([&](QComboBox *box) { box->removeItem(static_cast<int>(index)); });
    // The answer is the number of items left, not the index removed.
    return combo()->count();
}

LRESULT ComboBox::onResetContent() {
    changeQuietly([](QComboBox *box) { box->clear(); });
    return CB_OKAY;
}

// An index outside the list, -1 among them, leaves no item selected and answers CB_ERR.
LRESULT ComboBox::onSetCurrentSelection(WPARAM index) {
    bool valid = isValidIndex(index);
    changeQuietly(
        [&](QComboBox *box) { box->setCurrentIndex(valid ? static_cast<int>(index) : -1); });
    return valid ? static_cast<LRESULT>(index) : CB_ERR;
}

LRESULT ComboBox::onGetText(WPARAM index, LPSTR buffer) const {
    if (!isValidIndex(index) || !buffer) {
        return CB_ERR;
    }
    std::string text = combo()->itemText(static_cast<int>(index)).toStdString();
    // The message carries no buffer size, so the limit comes from the text; the caller must
    // provide room for the length from CB_GETLBTEXTLEN plus a terminator.
    return copyText(text, buffer, static_cast<int>(text.size()) + 1);
}

LRESULT ComboBox::onGetTextLength(WPARAM index) const {
    if (!isValidIndex(index)) {
        return CB_ERR;
    }
    // Counts UTF-8 bytes, not characters, to match what onGetText copies: "é" counts as 2.
    return static_cast<LRESULT>(combo()->itemText(static_cast<int>(index)).toStdString().size());
}

// From the item after start, round the list, without regard to case.
LRESULT ComboBox::onFindStringExact(WPARAM start, LPCSTR text) const {
    int count = combo()->count();
    int first = isValidIndex(start) ? static_cast<int>(start) + 1 : 0;
    for (int step = 0; step < count; ++step) {
        // With 3 items and start 1 the order is 2, 0, 1, so the start item is tried last. In an
        // empty list the loop never runs, and nothing is divided by zero.
        int index = (first + step) % count;
        if (QString::compare(combo()->itemText(index), textOf(text), Qt::CaseInsensitive) == 0) {
            return index;
        }
    }
    return CB_ERR;
}

void ComboBox::onUserSelection() {
    if (!m_changing) {
        notifyParent(CBN_SELCHANGE);
    }
}

bool ComboBox::widgetEvent(QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        notifyParent(CBN_SETFOCUS);
    } else if (event->type() == QEvent::FocusOut) {
        notifyParent(CBN_KILLFOCUS);
    }
    return false;
}

bool ComboBox::isValidIndex(WPARAM index) const {
    // Read as signed, so that -1 fails the first test instead of passing as a huge index.
    auto at = static_cast<INT_PTR>(index);
    return at >= 0 && at < combo()->count();
}

QComboBox *ComboBox::combo() const {
    return static_cast<QComboBox *>(widget());
}

} // namespace veltrano::win32
