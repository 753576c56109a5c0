// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Planted: the program includes a header of the movie platform's engine.
#include "platform/engine/run/ExportJob.h"
