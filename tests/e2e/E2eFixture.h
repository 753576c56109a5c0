// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the end-to-end tests share beyond the test support: the stored settings read back as the
// program reads them.
#pragma once

#include "support/Clips.h"
#include "support/Files.h"
#include "support/MovieReader.h"
#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"
#include "support/StoredSettings.h"

namespace veltrano::e2e {

// The integer the scratch folder's settings file holds for section/key, `fallback` when absent.
int stored(const test::ScratchFolder &scratch, const char *section, const char *key,
           int fallback = -9999);

} // namespace veltrano::e2e
