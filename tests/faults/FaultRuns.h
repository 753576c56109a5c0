// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The clips and runs of the fault tests: the built program converting a source headless, with
// the scratch folder's settings home.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

#include "clipgen/ClipGen.h"
#include "support/Clips.h"
#include "support/Files.h"
#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"
#include "support/StoredSettings.h"
#include "support/Users.h"

namespace veltrano::faults {

// The options of a conversion with `scratch`'s settings home, as `user` when given.
test::RunOptions conversion(const test::ScratchFolder &scratch,
                            std::optional<uid_t> user = std::nullopt);
// The built program converting `source` to its end.
test::RunResult convert(const test::ScratchFolder &scratch, const std::string &source,
                        std::optional<uid_t> user = std::nullopt);

// Preloads the tests' stand-in for the system (SystemShim.cpp) into the run, with the given
// settings of it (VELTRANO_SHIM_...).
void preloadSystemShim(test::RunOptions &options,
                       const std::map<std::string, std::string> &settings);

// A short, small clip: quick to convert, its output far larger than a few kilobytes.
clipgen::ClipSpec smallClip();
// A clip whose conversion lasts long enough to be interrupted (with bigPictureSettings()).
clipgen::ClipSpec longClip();
// Settings that blow every picture up to 1280x960, which makes an export slow.
std::string bigPictureSettings();

} // namespace veltrano::faults
