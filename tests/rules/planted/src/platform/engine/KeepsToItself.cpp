// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Allowed: the engine includes FFmpeg, its own headers and the platform's.
#include <libavformat/avformat.h>

#include "platform/QuickTime.h"
#include "platform/engine/source/Demuxer.h"
