// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Planted: the program sees neither library beneath the layers.
#include <QWidget>
#include <libavformat/avformat.h>
