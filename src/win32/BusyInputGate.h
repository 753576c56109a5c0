// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a person's input may do while a handler keeps the one thread busy (a long export): the
// keys that ask a window to stop (Esc, Alt+F4) go through, so the window can post the request;
// every other key, click and wheel turn is dropped, since a control would handle it out of turn.
#pragma once

#include <QObject>

class QEvent;

namespace veltrano::win32 {

// Holds the gate shut for its lifetime; one at a time.
class BusyInputGate : public QObject {
public:
    BusyInputGate();
    ~BusyInputGate() override;
    BusyInputGate(const BusyInputGate &) = delete;
    BusyInputGate &operator=(const BusyInputGate &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace veltrano::win32
