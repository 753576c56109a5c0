// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The message box text that tells a person at the screen that the movie was not converted: the
// source, the cause in plain Japanese for the common kinds, and the platform's own reason.
#pragma once

#include <string>

#include "platform/MovieReport.h"

std::string DescribeNotConverted(const veltrano::platform::MovieReport &report);
