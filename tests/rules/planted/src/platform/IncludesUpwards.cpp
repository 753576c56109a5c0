// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Planted: the movie platform includes the window layer and the program's settings.
#include <libavcodec/avcodec.h>

#include "settings/ConverterSettings.h"
#include "win32/Windows.h"
