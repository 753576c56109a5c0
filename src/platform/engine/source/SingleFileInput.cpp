// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/source/SingleFileInput.h"

#include <array>
#include <string_view>

namespace veltrano::platform::engine {
namespace {

// Formats whose demuxers read their one file and open nothing else. Left out on purpose:
// playlists, lists and manifests (hls, concat, dash, ...), image sequences, subtitles and
// network sessions, which exist to read other files or addresses.
constexpr std::array<std::string_view, 24> kReadFormats = {
    "mov", "avi", "matroska", "mpeg", "mpegts", "mpegvideo", "flv", "live_flv",
    "asf", "ogg", "rm",       "amr",  "amrnb",  "amrwb",     "qcp", "aac",
    "mp3", "wav", "flac",     "h263", "h264",   "hevc",      "m4v", "ivf",
};

// "mov,mp4,m4a,3gp,3g2,mj2" names one demuxer under several names; its first is ours.
std::string_view firstName(const char *names) {
    const std::string_view all(names);
    return all.substr(0, all.find(','));
}

const std::string &readFormatList() {
    static const std::string list = [] {
        std::string names;
        for (const std::string_view name : kReadFormats) {
            names.append(names.empty() ? "" : ",").append(name);
        }
        return names;
    }();
    return list;
}

} // namespace

bool SingleFileInput::readsFormat(const AVInputFormat &format) {
    const std::string_view name = firstName(format.name);
    for (const std::string_view read : kReadFormats) {
        if (name == read) {
            return true;
        }
    }
    return false;
}

EngineError SingleFileInput::unreadFormat(const AVInputFormat &format) {
    const std::string kind = format.long_name != nullptr ? format.long_name : format.name;
    return engineError(invalidMovie, "not a movie the platform can open: it reads as " + kind +
                                         " (" + format.name +
                                         "), and only single movie files are converted");
}

void SingleFileInput::confine(AVFormatContext &context, AVDictionary *&options) {
    context.opaque = this;
    context.io_open = &SingleFileInput::refuseOpen;
    // The format is checked again where the library picks it.
    av_dict_set(&options, "format_whitelist", readFormatList().c_str(), 0);
    // No protocol at all: the file itself comes through the caller's I/O context, and a nested
    // demuxer that opened inputs past io_open would find none allowed.
    av_dict_set(&options, "protocol_whitelist", "", 0);
    // The ISO family's external data references are tried, so that the refusal below sees them
    // and the movie fails, instead of its track silently reading nothing.
    av_dict_set(&options, "enable_drefs", "1", 0);
    av_dict_set(&options, "use_absolute_path", "1", 0);
}

int SingleFileInput::refuseOpen(AVFormatContext *context, AVIOContext **, const char *url, int,
                                AVDictionary **) {
    auto *self = static_cast<SingleFileInput *>(context->opaque);
    if (self != nullptr && self->m_refused++ == 0) {
        self->m_firstRefused = url != nullptr ? url : "";
    }
    return AVERROR(EPERM);
}

EngineError SingleFileInput::refusedInputs() const {
    if (m_refused == 0) {
        return noError();
    }
    return engineError(
        invalidMovie,
        "not a movie the platform can open alone: it refers to " + m_firstRefused +
            (m_refused > 1 ? " and other files, which are not read" : ", which is not read"));
}

} // namespace veltrano::platform::engine
