// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// FFmpeg objects in smart pointers, and the engine's error value.
#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/QuickTime.h"

namespace veltrano::platform::engine {

// AV_TIME_BASE_Q as C++ can spell it (the macro is a C compound literal).
inline constexpr AVRational kMicroseconds{1, AV_TIME_BASE};

struct CodecContextDeleter {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct ScalerDeleter {
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
struct ResamplerDeleter {
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct ParserDeleter {
    void operator()(AVCodecParserContext *parser) const { av_parser_close(parser); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserDeleter>;

FramePtr makeFrame();
PacketPtr makePacket();

// A new reference to the same frame buffers; no picture is copied.
FramePtr referenceFrame(const AVFrame &frame);

// FFmpeg's text for an AVERROR code.
std::string avErrorText(int error);

// A failure inside the engine: the OSErr the operation answers and the reason for the user.
struct EngineError {
    OSErr code = noErr;
    std::string reason;
    // The file the failure is about when it is not the one the failing operation was given:
    // the source, for a fault of it found while an export reads it. Empty otherwise.
    std::string path;

    bool failed() const { return code != noErr; }
};

EngineError noError();
EngineError engineError(OSErr code, std::string reason);

// `error` (if it is one) as a fault of the file at `path`.
EngineError concerning(const std::string &path, EngineError error);

// A failed library call: "CALL failed: TEXT", with the OSErr that fits the AVERROR code (disk
// full, permission, out of memory; `fallback` otherwise).
EngineError libraryError(const char *call, int error, OSErr fallback);

// The OSErr for a system errno.
OSErr osErrFromErrno(int error, OSErr fallback);

} // namespace veltrano::platform::engine
