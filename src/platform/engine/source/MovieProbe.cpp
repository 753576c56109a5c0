// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/source/MovieProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/parseutils.h>
}

namespace veltrano::platform::engine {
namespace {

bool isPicture(const AVStream &stream) {
    return (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

int bestStream(AVFormatContext &format, AVMediaType type) {
    const int index = av_find_best_stream(&format, type, -1, -1, nullptr, 0);
    if (index < 0 || (type == AVMEDIA_TYPE_VIDEO && !isPicture(*format.streams[index]))) {
        return -1;
    }
    return index;
}

// The display matrix turns the picture counter-clockwise; the engine speaks of the clockwise
// turn it applies, snapped to a quarter.
int clockwiseRotation(const AVStream &stream) {
    const auto *matrix = reinterpret_cast<const std::int32_t *>(
        av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (matrix == nullptr) {
        return 0;
    }
    const double angle = -av_display_rotation_get(matrix);
    if (std::isnan(angle)) {
        return 0;
    }
    const long quarters = std::lround(angle / 90.0);
    return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

SourceTiming timingOf(const AVStream &stream) {
    return {stream.avg_frame_rate, stream.r_frame_rate, stream.nb_frames,
            stream.duration == AV_NOPTS_VALUE ? 0 : stream.duration, stream.time_base};
}

constexpr std::int64_t kWholeFile = std::numeric_limits<std::int64_t>::max();

// The demuxers whose index lists every sample, so a track's pictures are known without reading
// them. (Others, Matroska's among them, index key frames only.)
bool indexListsEverySample(const AVFormatContext &format) {
    const char *name = format.iformat->name;
    return std::strcmp(name, "mov,mp4,m4a,3gp,3g2,mj2") == 0 || std::strcmp(name, "avi") == 0;
}

bool heldInFile(const AVIndexEntry &entry, std::int64_t fileSize) {
    return entry.pos + entry.size <= fileSize;
}

// The times of the pictures a player shows, as the index lists them: not those the edit lists
// leave out (kept only to decode the others), nor AVI's empty chunks (a repeated picture), nor
// those beyond the end of a file cut short.
PictureTimes pictureTimes(AVFormatContext &format, AVStream &stream, std::int64_t fileSize) {
    PictureTimes pictures{stream.time_base, {}, 0};
    if (!indexListsEverySample(format)) {
        return pictures;
    }
    const int count = avformat_index_get_entries_count(&stream);
    for (int index = 0; index < count; ++index) {
        const AVIndexEntry *entry = avformat_index_get_entry(&stream, index);
        if (entry == nullptr || (entry->flags & AVINDEX_DISCARD_FRAME) != 0 || entry->size == 0) {
            continue;
        }
        if (!heldInFile(*entry, fileSize)) {
            break;
        }
        pictures.times.push_back(entry->timestamp);
    }
    if (stream.duration > 0) {
        const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
        pictures.end = av_sat_add64(start, stream.duration);
    }
    return pictures;
}

// Where a track's samples stop being in the file, in microseconds of its clock: the time of
// the first sample the index places beyond the file's end; kWholeFile when there is none.
std::int64_t heldUntil(AVStream &stream, std::int64_t fileSize) {
    const int count = avformat_index_get_entries_count(&stream);
    for (int index = 0; index < count; ++index) {
        const AVIndexEntry *entry = avformat_index_get_entry(&stream, index);
        if (entry != nullptr && !heldInFile(*entry, fileSize)) {
            return av_rescale_q(entry->timestamp, stream.time_base, kMicroseconds);
        }
    }
    return kWholeFile;
}

// How much of the movie the file holds now: all of it, or up to where its longest track's
// samples stop being in the file (microseconds from the movie's start).
std::int64_t heldDuration(Demuxer &demuxer, const MovieInfo &info) {
    const std::int64_t size = demuxer.fileSize();
    std::int64_t held = 0;
    bool cut = false;
    for (int index : {info.videoStream, info.audioStream}) {
        if (index < 0) {
            continue;
        }
        const std::int64_t until =
            size < 0 ? kWholeFile : heldUntil(*demuxer.format().streams[index], size);
        cut = cut || until != kWholeFile;
        held = std::max(held, until == kWholeFile ? info.indexedDuration
                                                  : av_sat_sub64(until, info.startTime));
    }
    return cut ? std::clamp<std::int64_t>(held, 0, info.indexedDuration) : info.indexedDuration;
}

int magnitude(int side) {
    return side == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                   : std::abs(side);
}

void readVideo(Demuxer &demuxer, MovieInfo &info) {
    AVFormatContext &format = demuxer.format();
    AVStream &stream = *format.streams[info.videoStream];
    // AVI headers store a top-down picture with a negative height; the size is its magnitude.
    info.videoCodec = stream.codecpar->codec_id;
    info.codedWidth = magnitude(stream.codecpar->width);
    info.codedHeight = magnitude(stream.codecpar->height);
    info.rotation = clockwiseRotation(stream);
    PictureTimes pictures = pictureTimes(format, stream, demuxer.fileSize());
    // The movie's start is the export's: the grid's offset is on the same clock.
    info.timing = chooseVideoTiming(timingOf(stream), pictures);
    info.timing.gridOffset = av_sat_sub64(info.timing.gridOffset, info.startTime);
    const AVRational aspect = av_guess_sample_aspect_ratio(&format, &stream, nullptr);
    int width = info.codedWidth;
    if (aspect.num > 0 && aspect.den > 0) {
        // An absurd aspect ratio must not overflow; the size rule refuses the result.
        const double stretched = std::min(info.codedWidth * av_q2d(aspect), 1e9);
        width = static_cast<int>(std::lround(stretched));
    }
    const bool quarterTurn = info.rotation == 90 || info.rotation == 270;
    info.displayWidth = quarterTurn ? info.codedHeight : width;
    info.displayHeight = quarterTurn ? width : info.codedHeight;
}

std::int64_t streamEnd(const AVStream &stream) {
    if (stream.duration <= 0) {
        return 0;
    }
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    return av_rescale_q(start + stream.duration, stream.time_base, kMicroseconds);
}

void readTiming(AVFormatContext &format, MovieInfo &info) {
    info.startTime = format.start_time == AV_NOPTS_VALUE ? 0 : format.start_time;
    info.duration = format.duration > 0 ? format.duration : 0;
    for (int index : {info.videoStream, info.audioStream}) {
        if (index >= 0 && info.duration == 0) {
            info.duration =
                std::max<std::int64_t>(0, streamEnd(*format.streams[index]) - info.startTime);
        }
    }
}

std::int64_t readCreationTime(const AVFormatContext &format) {
    const AVDictionaryEntry *entry = av_dict_get(format.metadata, "creation_time", nullptr, 0);
    std::int64_t time = 0;
    // A date the libraries cannot read counts as none: the file's own time stands in.
    if (entry == nullptr || av_parse_time(&time, entry->value, 0) < 0 || time <= 0) {
        return 0;
    }
    return time;
}

} // namespace

EngineError checkMovieWhole(Demuxer &demuxer, const MovieInfo &info) {
    if (heldDuration(demuxer, info) < info.duration) {
        return engineError(eofErr, "the movie file is cut short while it is read: its tracks "
                                   "reach beyond the end of the file");
    }
    return noError();
}

std::string cutShortWarning(const MovieInfo &info) {
    if (info.duration >= info.indexedDuration) {
        return {};
    }
    char text[96];
    std::snprintf(text, sizeof text, "the movie is cut short: %.1f s of %.1f s could be read",
                  static_cast<double>(info.duration) / AV_TIME_BASE,
                  static_cast<double>(info.indexedDuration) / AV_TIME_BASE);
    return text;
}

EngineError probeMovie(Demuxer &demuxer, MovieInfo &info) {
    AVFormatContext &format = demuxer.format();
    info = MovieInfo{};
    info.videoStream = bestStream(format, AVMEDIA_TYPE_VIDEO);
    info.audioStream = bestStream(format, AVMEDIA_TYPE_AUDIO);
    if (info.videoStream < 0 && info.audioStream < 0) {
        return engineError(cannotExportErr, "the movie holds no video or sound track");
    }
    readTiming(format, info);
    info.indexedDuration = info.duration;
    info.duration = heldDuration(demuxer, info);
    if (info.duration == 0 && info.indexedDuration > 0) {
        return engineError(eofErr, "the movie file is cut short: none of its samples lie in "
                                   "the file");
    }
    if (info.videoStream >= 0) {
        readVideo(demuxer, info);
    }
    info.creationTime = readCreationTime(format);
    return noError();
}

} // namespace veltrano::platform::engine
