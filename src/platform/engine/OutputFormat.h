// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The output's format, chosen from what the source gives rather than copied from it: the frame
// grid's constant rate and the encoder's time base, the picture size, bit rate and key-frame
// interval, and the PCM sound's rate and channels. Whatever a source holds (nothing, zero,
// absurd or awkward values), what comes out is something the MPEG-4 Part 2 encoder, the AVI
// muxer and a stock Windows player take, or a refusal with a reason in the user's terms.
#pragma once

#include <cstdint>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

// The largest picture side the MPEG-4 Part 2 encoder takes (its headers hold 13 bits), even.
inline constexpr int kMaxPictureSide = 8190;

// A video track's timing as the demuxer reports it; any part may be missing (zero).
struct SourceTiming {
    AVRational averageRate{0, 1}; // avg_frame_rate
    AVRational nominalRate{0, 1}; // r_frame_rate
    std::int64_t frameCount = 0;  // nb_frames
    std::int64_t duration = 0;    // in timeBase
    AVRational timeBase{0, 1};
};

// The output grid's constant rate: the source's average (else its frame count over its
// duration, else its nominal rate), snapped to a common rate when it lies very close to one,
// else the nearest fraction whose terms fit the encoder's 16-bit time base; at most 240 frames a
// second. A source with no usable rate (below one frame a second, or beyond any camera's), or a
// single picture, gets 25 frames a second.
AVRational outputFrameRate(const SourceTiming &timing);

struct VideoSettings {
    int width = 0;
    int height = 0;
    AVRational frameRate{25, 1}; // the grid's
    AVRational timeBase{1, 25};  // the encoder's: one grid tick
    std::int64_t bitRate = 0;
    int keyFrameInterval = 1; // frames
};

// A source side in pixels as the encoder takes it: the nearest even number, at least 2, or 0
// for a picture that has no size.
int evenSide(std::int64_t pixels);

// paramErr, with the reason, when a picture side (`name`: "width" or "height") is more than the
// encoder takes.
EngineError checkPictureSide(const char *name, int side);

// The encoder's settings for a `width` x `height` picture on a grid of `frameRate` (as
// outputFrameRate gives it). paramErr, with the reason, for a size the encoder cannot take.
EngineError chooseVideoSettings(int width, int height, AVRational frameRate,
                                VideoSettings &settings);

struct AudioFormat {
    int sampleRate = 0;
    int channels = 0; // 0: no sound
};

// The AVI's 16-bit PCM for a source's sound: the source's rate where a stock player takes it,
// else the nearest it does; mono or stereo (more channels are mixed down, none known is mono).
// No sound (channels 0) when the source gives no sample rate.
AudioFormat outputAudioFormat(int sourceRate, int sourceChannels);

} // namespace veltrano::platform::engine
