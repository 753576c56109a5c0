// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/Ffmpeg.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace veltrano::platform::engine {

FramePtr makeFrame() {
    return FramePtr(av_frame_alloc());
}

PacketPtr makePacket() {
    return PacketPtr(av_packet_alloc());
}

FramePtr referenceFrame(const AVFrame &frame) {
    FramePtr copy = makeFrame();
    // Null comes back both when the frame cannot be allocated and when the reference cannot be
    // made, so a caller has one check for either failure and never gets an empty frame.
    if (copy && av_frame_ref(copy.get(), &frame) < 0) {
        copy.reset();
    }
    return copy;
}

std::string avErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

EngineError noError() {
    return {};
}

EngineError engineError(OSErr code, std::string reason) {
    return {code, std::move(reason), {}};
}

// Success passes through untouched, so a result can be wrapped without testing it first; on a
// failure the path given here replaces one set earlier.
EngineError concerning(const std::string &path, EngineError error) {
    if (error.failed()) {
        error.path = path;
    }
    return error;
}

OSErr osErrFromErrno(int error, OSErr fallback) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return dskFulErr;
    case EFBIG:
        return fsDataTooBigErr;
    case ELOOP:
        return linkLoopErr;
    case EACCES:
    case EPERM:
    case EROFS:
        return permErr;
    case ENOENT:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case ENAMETOOLONG:
        return bdNamErr;
    case ENOMEM:
        return memFullErr;
    case EIO:
        return ioErr;
    default:
        return fallback;
    }
}

EngineError libraryError(const char *call, int error, OSErr fallback) {
    // FFmpeg passes system errors on as negated errno values and gives its own errors large
    // negative tags. Only the small ones may be negated and looked up: AVERROR(ENOSPC) is -28 on
    // Linux, becomes 28 and gives dskFulErr, while AVERROR_INVALIDDATA lies far below -4096 and
    // takes the fallback.
    const OSErr code = error < 0 && error > -4096 ? osErrFromErrno(-error, fallback) : fallback;
    std::string reason = std::string(call) + " failed: " + avErrorText(error);
    if (error == AVERROR(EAGAIN)) {
        // What the libraries answer when a codec's threads cannot be started (`ulimit -u`).
        reason += " (no more threads could be started)";
    }
    return {code, reason, {}};
}

} // namespace veltrano::platform::engine
