// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Device contexts: a painter on a window's widget, valid while the widget paints.
#pragma once

#include <memory>

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "win32/Windows.h"

namespace veltrano::win32 {

class DeviceContext {
public:
    // Draws on the widget when it is painting now; otherwise drawing does nothing.
    DeviceContext(QWidget *widget, bool widgetIsPainting);
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;
    ~DeviceContext();

    static DeviceContext *fromHandle(HDC hdc);
    HDC handle() const { return m_handle; }
    // Begins painting on first use; null when the widget is not painting.
    QPainter *painter();
    void end();

private:
    HDC m_handle;
    QPointer<QWidget> m_widget;
    bool m_canPaint;
    std::unique_ptr<QPainter> m_painter;
};

QPainter *painterOf(HDC hdc);

} // namespace veltrano::win32
