// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What an AVI says of itself beside its streams: the software that wrote it (ISFT) and the date
// its recording was made, in the INFO list (ICRD) and as cameras write it in the header list
// (IDIT), where players and photo libraries look for it.
#pragma once

#include <ctime>
#include <string>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

struct AviTags {
    std::string software;     // e.g. "VELTRANO 0.2.0"
    std::time_t recorded = 0; // 0: no date is written
};

// ICRD's form, the day in local time: "2021-06-05". Empty for a time the calendar functions
// refuse or whose year has more than four digits: no date is better than a malformed one.
std::string riffCreationDate(std::time_t time);

// IDIT's form, in local time with English names whatever the locale:
// "Sat Jun 05 14:30:00 2021\n". Empty as riffCreationDate is.
std::string aviDateTimeOriginal(std::time_t time);

// Puts an IDIT chunk for `recorded` at the end of the header list of the complete AVI in `fd`.
// The room comes out of the JUNK padding the muxer leaves before the movie data, so nothing after
// it moves. A file laid out otherwise, or a time without a date, leaves the file as it is; only a
// failed read or write fails.
EngineError addDateTimeOriginal(int fd, std::time_t recorded);

} // namespace veltrano::platform::engine
