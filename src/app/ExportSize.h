// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the output picture size into the exporter's settings container: the one way to do it,
// for the program, the benchmark driver and the platform's tests.
#pragma once

#include "platform/QuickTime.h"

// Sets 'hegt' and then 'wdth' under the settings' 'vide' atom (adding what is missing), leaving
// every other atom as the exporter gave it, and applies the settings. -50 without an exporter;
// the query's error when it yields no container; else what applying the settings answers.
OSErr WriteExportSize(ComponentInstance exporter, Fixed height, Fixed width);
