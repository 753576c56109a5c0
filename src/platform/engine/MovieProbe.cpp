// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/MovieProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/parseutils.h>
}

namespace veltrano::platform::engine {
namespace {

bool isPicture(const AVStream &stream) {
    // An attached picture is cover art, not moving video; a sound file that carries one is treated
    // as having no video track.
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
    // A matrix that describes no rotation yields NaN, which must not reach lround.
    if (std::isnan(angle)) {
        return 0;
    }
    const long quarters = std::lround(angle / 90.0);
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder: an angle of -90 gives -1 quarter, then 3, and so 270.
    return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

SourceTiming timingOf(const AVStream &stream) {
    // An unknown duration is a huge negative marker in FFmpeg; as zero it makes the rate choice
    // skip the count of frames over duration.
    return {stream.avg_frame_rate, stream.r_frame_rate, stream.nb_frames,
            stream.duration == AV_NOPTS_VALUE ? 0 : stream.duration, stream.time_base};
}

int magnitude(int side) {
    // The smallest int has no positive counterpart, so std::abs would be undefined for it; the
    // largest int stands in.
    return side == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                   : std::abs(side);
}

void readVideo(AVFormatContext &format, MovieInfo &info) {
    AVStream &stream = *format.streams[info.videoStream];
    // AVI headers store a top-down picture with a negative height; the size is its magnitude.
    info.codedWidth = magnitude(stream.codecpar->width);
    info.codedHeight = magnitude(stream.codecpar->height);
    info.rotation = clockwiseRotation(stream);
    info.frameRate = outputFrameRate(timingOf(stream));
    const AVRational aspect = av_guess_sample_aspect_ratio(&format, &stream, nullptr);
    int width = info.codedWidth;
    if (aspect.num > 0 && aspect.den > 0) {
        // An absurd aspect ratio must not overflow; the size rule refuses the result.
        const double stretched = std::min(info.codedWidth * av_q2d(aspect), 1e9);
        // Only the width is stretched to square pixels, the height stays: 1440 x 1080 with an
        // aspect of 4:3 is shown as 1920 x 1080.
        width = static_cast<int>(std::lround(stretched));
    }
    // The aspect ratio belongs to the picture before it is turned, so the sides are swapped after
    // the stretch: the 1920 x 1080 above becomes 1080 x 1920 at 90 or 270 degrees.
    const bool quarterTurn = info.rotation == 90 || info.rotation == 270;
    info.displayWidth = quarterTurn ? info.codedHeight : width;
    info.displayHeight = quarterTurn ? width : info.codedHeight;
}

std::int64_t streamEnd(const AVStream &stream) {
    if (stream.duration <= 0) {
        return 0;
    }
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    // The end is on the stream's own clock and includes its start: with a time base of 1/600, a
    // start of 600 and a duration of 6000 end at 11,000,000 microseconds.
    return av_rescale_q(start + stream.duration, stream.time_base, kMicroseconds);
}

void readTiming(AVFormatContext &format, MovieInfo &info) {
    info.startTime = format.start_time == AV_NOPTS_VALUE ? 0 : format.start_time;
    info.duration = format.duration > 0 ? format.duration : 0;
    // The container's duration wins. Without one the video track is asked, and the sound track
    // only if the duration is still zero. Taking off the movie's start turns an end time into a
    // length; a negative result counts as zero.
    for (int index : {info.videoStream, info.audioStream}) {
        if (index >= 0 && info.duration == 0) {
            info.duration =
                std::max<std::int64_t>(0, streamEnd(*format.streams[index]) - info.startTime);
        }
    }
}

// Index-based containers list where each sample lies; a sample beyond the end of the file
// means the file was cut short.
bool cutShort(Demuxer &demuxer, int index) {
    if (index < 0) {
        return false;
    }
    AVStream *stream = demuxer.format().streams[index];
    const int count = avformat_index_get_entries_count(stream);
    // Without index entries there is nothing to compare, so the file passes as whole.
    if (count == 0) {
        return false;
    }
    const AVIndexEntry *last = avformat_index_get_entry(stream, count - 1);
    const std::int64_t size = demuxer.fileSize();
    // A last sample at 900 with 200 bytes ends at 1100 and shows that a file of 1000 bytes is cut
    // short; one ending exactly at the file's end is whole. A negative file size means unknown and
    // skips the test.
    return last != nullptr && size >= 0 && last->pos + last->size > size;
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
    if (cutShort(demuxer, info.videoStream) || cutShort(demuxer, info.audioStream)) {
        return engineError(eofErr, "the movie file is cut short: its tracks reach beyond "
                                   "the end of the file");
    }
    return noError();
}

EngineError probeMovie(Demuxer &demuxer, MovieInfo &info) {
    AVFormatContext &format = demuxer.format();
    // Starting from fresh defaults keeps values of an earlier probe out; a movie with sound only
    // keeps the default picture fields.
    info = MovieInfo{};
    info.videoStream = bestStream(format, AVMEDIA_TYPE_VIDEO);
    info.audioStream = bestStream(format, AVMEDIA_TYPE_AUDIO);
    if (info.videoStream < 0 && info.audioStream < 0) {
        return engineError(cannotExportErr, "the movie holds no video or sound track");
    }
    if (EngineError error = checkMovieWhole(demuxer, info); error.failed()) {
        return error;
    }
    if (info.videoStream >= 0) {
        readVideo(format, info);
    }
    // The fallback for a missing duration reads the chosen stream indexes, so both must be set
    // before this call.
    readTiming(format, info);
    info.creationTime = readCreationTime(format);
    return noError();
}

} // namespace veltrano::platform::engine
