// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One AVI export: the source read on a helper thread, the pictures scaled and encoded by the
// encoder pool, everything muxed on the calling thread (which also calls the progress
// procedure), into a temporary file that takes the target's name only when it is complete.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/run/ExportSettings.h"
#include "platform/engine/run/ProgressReporter.h"
#include "platform/engine/source/Demuxer.h"
#include "platform/engine/source/MovieRecord.h"

namespace veltrano::platform::engine {

struct ExportRequest {
    const MovieRecord &movie;
    Movie handle; // passed to the progress procedure
    std::string outputPath;
    ExportSize size;
    ProgressTarget progress;
    std::int64_t start = 0;    // AV_TIME_BASE units from the movie's start
    std::int64_t duration = 0; // AV_TIME_BASE units
};

// `probed`: the demuxer that probed the movie, if nothing has read from it; the export reads
// through it when its file is unchanged, else it opens the file anew.
EngineError exportMovie(const ExportRequest &request, std::unique_ptr<Demuxer> probed);

} // namespace veltrano::platform::engine
