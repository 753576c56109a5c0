// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The output's format, chosen from what the source gives rather than copied from it: the frame
// grid's constant rate and the encoder's time base, the picture size, bit rate and key-frame
// interval, and the PCM sound's rate and channels. Whatever a source holds (nothing, zero,
// absurd or awkward values), what comes out is something the MPEG-4 Part 2 encoder, the AVI
// muxer and a stock Windows player take, or a refusal with a reason in the user's terms.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

// The largest picture side the MPEG-4 Part 2 encoder takes (its headers hold 13 bits), even.
inline constexpr int kMaxPictureSide = 8190;
// The video's FourCC (the tag Windows' own decoder maps) and the sound's format in the AVI.
inline constexpr OSType kVideoFourCC = 'XVID';
inline constexpr OSType kSoundFormat = 'sowt'; // 16-bit little-endian PCM

// A video track's timing as the demuxer reports it; any part may be missing (zero).
struct SourceTiming {
    AVRational averageRate{0, 1}; // avg_frame_rate
    AVRational nominalRate{0, 1}; // r_frame_rate
    std::int64_t frameCount = 0;  // nb_frames
    std::int64_t duration = 0;    // in timeBase
    AVRational timeBase{0, 1};
};

// A video track's pictures as a player shows them (after edit lists), read from the demuxer's
// index without decoding: each picture's time and when the last one's showing ends.
struct PictureTimes {
    AVRational timeBase{0, 1};
    std::vector<std::int64_t> times; // in timeBase, in any order
    std::int64_t end = 0;            // in timeBase; 0: not known
};

// How the output's constant-rate grid carries the source's pictures.
struct VideoTiming {
    AVRational frameRate{25, 1}; // the grid's
    // Microseconds on the source's clock where a grid tick lies (any one): a picture at time t
    // takes the tick nearest t - gridOffset, so a source whose pictures sit between the ticks
    // of the export's clock still finds one tick each.
    std::int64_t gridOffset = 0;
    double pictureRate = 25; // pictures shown a second: the bit budget follows them
};

// The grid for a track's pictures. With their times: the capture grid when every time sits on
// one (the longest step all intervals are whole multiples of, within a tick of the source's
// clock and 2 % of the step), as a common rate when that grid fits the times too, else the
// simplest fraction the encoder takes whose grid does; without such a grid the lowest common rate
// on which at most 1 % of the pictures fall into a tick already taken (240 frames a second when
// none does). A grid slower than one frame a second is taken a whole number of times. Without times
// (a container whose index does not list every picture) the rate follows the track's averages as
// outputFrameRate says.
VideoTiming chooseVideoTiming(const SourceTiming &timing, const PictureTimes &pictures);

// The pictures an export of `length` microseconds on the grid of `timing` is expected to show
// (each fills one tick or more).
std::int64_t expectedPictures(std::int64_t length, const VideoTiming &timing);

// The grid's rate from a track's averages alone: the source's average (else its frame count over
// its duration, else its nominal rate), snapped to a common rate when it lies very close to one,
// else the nearest fraction whose terms fit the encoder's 16-bit time base; at most 240 frames a
// second. A source with no usable rate (below one frame a second, or beyond any camera's), or a
// single picture, gets 25 frames a second.
AVRational outputFrameRate(const SourceTiming &timing);

struct VideoSettings {
    int width = 0;
    int height = 0;
    AVRational frameRate{25, 1}; // the grid's
    AVRational timeBase{1, 25};  // the encoder's: one grid tick
    // The encoder spends bitRate / frameRate on each picture it is given. It is given each
    // source picture once, however many ticks it fills (the others are empty chunks of the
    // AVI), so this is the budget of a picture shown times the grid's rate.
    std::int64_t bitRate = 0;
    int keyFrameInterval = 1; // pictures given to the encoder
};

// A source side in pixels as the encoder takes it: the nearest even number, at least 2, or 0
// for a picture that has no size.
int evenSide(std::int64_t pixels);

// paramErr, with the reason, when a picture side (`name`: "width" or "height") is more than the
// encoder takes.
EngineError checkPictureSide(const char *name, int side);

// The encoder's settings for a `width` x `height` picture on the grid of `timing` (as
// chooseVideoTiming gives it): bits and key frames follow the pictures shown, not the ticks.
// paramErr, with the reason, for a size the encoder cannot take.
EngineError chooseVideoSettings(int width, int height, const VideoTiming &timing,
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
