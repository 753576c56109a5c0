// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/run/LibraryCheck.h"

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/encode/VideoEncoder.h"

namespace veltrano::platform::engine {
namespace {

struct CodecNeed {
    AVCodecID id;
    const char *name;
};

// The decoders of the phone formats the engine promises to read.
constexpr CodecNeed kDecoders[] = {
    {AV_CODEC_ID_H263, "the H.263 decoder"},    {AV_CODEC_ID_MPEG4, "the MPEG-4 decoder"},
    {AV_CODEC_ID_H264, "the H.264 decoder"},    {AV_CODEC_ID_AAC, "the AAC decoder"},
    {AV_CODEC_ID_AMR_NB, "the AMR-NB decoder"}, {AV_CODEC_ID_AMR_WB, "the AMR-WB decoder"},
};

// The library offers a parser by opening one, so this opens it for the test and the smart pointer
// releases it on return.
bool hasParser(AVCodecID id) {
    ParserPtr parser(av_parser_init(id));
    return parser != nullptr;
}

bool hasScaler() {
    return sws_isSupportedInput(AV_PIX_FMT_YUV420P) > 0 &&
           sws_isSupportedOutput(AV_PIX_FMT_YUV420P) > 0;
}

bool hasResampler() {
    ResamplerPtr resampler(swr_alloc());
    return resampler != nullptr;
}

} // namespace

// Stops at the first missing part, so the answer names one even when several are absent. Each test
// asks the loaded libraries themselves and opens no media file.
std::string missingLibraryPart() {
    // The demuxer is registered under a list of short names, and matching one of them is enough;
    // "mov" also finds it for MP4 and 3GP.
    if (av_find_input_format("mov") == nullptr) {
        return "the MP4/3GP demuxer";
    }
    if (av_guess_format("avi", nullptr, nullptr) == nullptr) {
        return "the AVI muxer";
    }
    for (const CodecNeed &need : kDecoders) {
        if (avcodec_find_decoder(need.id) == nullptr) {
            return need.name;
        }
    }
    // Looked up by name, because a lookup by codec ID could be satisfied by another encoder of the
    // same format.
    if (avcodec_find_encoder_by_name(kVideoEncoderName) == nullptr) {
        return "the Xvid MPEG-4 encoder (libxvid)";
    }
    if (!hasParser(AV_CODEC_ID_AMR_NB) || !hasParser(AV_CODEC_ID_AMR_WB)) {
        return "the AMR parser";
    }
    if (!hasScaler()) {
        return "the picture scaler (libswscale)";
    }
    if (!hasResampler()) {
        return "the audio resampler (libswresample)";
    }
    return {};
}

} // namespace veltrano::platform::engine
