// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine knows of a source movie once it is open: the tracks it converts, the display
// size, the rotation, the output's frame rate and the length.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/source/Demuxer.h"
#include "platform/engine/timing/OutputFormat.h"

namespace veltrano::platform::engine {

struct MovieInfo {
    int videoStream = -1; // -1: none
    int audioStream = -1;
    AVCodecID videoCodec = AV_CODEC_ID_NONE;
    int codedWidth = 0;
    int codedHeight = 0;
    int rotation = 0;     // clockwise degrees the picture is turned for display: 0, 90, 180, 270
    int displayWidth = 0; // after the sample aspect ratio and the rotation
    int displayHeight = 0;
    VideoTiming timing;         // the output grid's, chosen from the video's picture times
    std::int64_t startTime = 0; // AV_TIME_BASE units
    std::int64_t duration = 0;  // AV_TIME_BASE units: what the file holds
    // What the index promises, in AV_TIME_BASE units: more than `duration` when the file is cut
    // short.
    std::int64_t indexedDuration = 0;
    // When the movie says it was recorded (its creation_time), in microseconds since the epoch;
    // 0 when it does not say.
    std::int64_t creationTime = 0;
};

// Chooses the tracks and reads their properties. A movie without audio or video fails with
// cannotExportErr. A movie cut short (its index lists samples beyond the end of the file) is
// as long as the samples the file holds, eofErr when it holds none.
EngineError probeMovie(Demuxer &demuxer, MovieInfo &info);

// Fails with eofErr when the file now holds less of the movie than when it was probed: cut
// short while it is read.
EngineError checkMovieWhole(Demuxer &demuxer, const MovieInfo &info);

// "the movie is cut short: 2.7 s of 68.9 s could be read"; empty for a whole movie.
std::string cutShortWarning(const MovieInfo &info);

} // namespace veltrano::platform::engine
