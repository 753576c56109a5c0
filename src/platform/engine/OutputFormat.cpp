// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/OutputFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace veltrano::platform::engine {
namespace {

// MPEG-4 Part 2 holds the time base's denominator (the rate's numerator) in 16 bits; keeping
// the other term as small keeps the AVI header's rate and scale exact. The Xvid encoder takes
// terms up to 65000 and replaces larger ones by a rate of its own (72000/2417 became 29.7915
// frames a second instead of 29.7890), which would put the pictures out of step with the sound.
constexpr int kMaxRateTerm = 65000;
constexpr double kMinFrameRate = 1.0;
constexpr double kMaxFrameRate = 240.0;
// Faster sources (slow-motion phone clips) are written at the grid's fastest rate; rates beyond
// this are misread clocks, not frames.
constexpr double kMaxSourceFrameRate = 1000.0;
constexpr AVRational kDefaultFrameRate{25, 1};
// Within this fraction of a common rate a source is taken to mean that rate: 30 and 30000/1001
// lie twice as far apart.
constexpr double kSnapTolerance = 0.0005;
constexpr AVRational kCommonRates[] = {
    {5, 1},        {6, 1},  {15, 2}, {8, 1},        {10, 1}, {12, 1},  {25, 2},
    {15000, 1001}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1},  {30000, 1001},
    {30, 1},       {48, 1}, {50, 1}, {60000, 1001}, {60, 1}, {120, 1}, {240, 1},
};

constexpr double kBitsPerPixel = 0.2;
constexpr std::int64_t kMinBitRate = 64000;
constexpr double kKeyFrameSeconds = 2.0;
// A player seeks from the last key frame: never more than this many frames back.
constexpr int kMaxKeyFrameInterval = 600;

// Sample rates a stock Windows player takes for PCM.
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;

double rateOf(AVRational rate) {
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
}

double countedRate(const SourceTiming &timing) {
    const double seconds = static_cast<double>(timing.duration) * rateOf(timing.timeBase);
    return timing.frameCount > 1 && seconds > 0 ? static_cast<double>(timing.frameCount) / seconds
                                                : 0.0;
}

bool usable(double rate) {
    return rate >= kMinFrameRate && rate <= kMaxSourceFrameRate;
}

AVRational fittingRate(double rate) {
    for (AVRational common : kCommonRates) {
        if (std::abs(rate / av_q2d(common) - 1.0) <= kSnapTolerance) {
            return common;
        }
    }
    return av_d2q(rate, kMaxRateTerm);
}

} // namespace

AVRational outputFrameRate(const SourceTiming &timing) {
    if (timing.frameCount == 1) {
        return kDefaultFrameRate; // one picture has no rate of its own
    }
    for (double rate :
         {rateOf(timing.averageRate), countedRate(timing), rateOf(timing.nominalRate)}) {
        if (usable(rate)) {
            return fittingRate(std::min(rate, kMaxFrameRate));
        }
    }
    return kDefaultFrameRate;
}

int evenSide(std::int64_t pixels) {
    if (pixels <= 0) {
        return 0;
    }
    const std::int64_t side = std::min<std::int64_t>(pixels, std::numeric_limits<int>::max() - 1);
    return static_cast<int>(std::max<std::int64_t>(2, (side + 1) / 2 * 2));
}

EngineError checkPictureSide(const char *name, int side) {
    if (side <= kMaxPictureSide) {
        return noError();
    }
    return engineError(paramErr, std::string("the picture ") + name + " " + std::to_string(side) +
                                     " is more than the MPEG-4 encoder takes (at most " +
                                     std::to_string(kMaxPictureSide) + ")");
}

EngineError chooseVideoSettings(int width, int height, AVRational frameRate,
                                VideoSettings &settings) {
    if (width <= 0 || height <= 0) {
        return engineError(paramErr, "the picture has no size (" + std::to_string(width) + " x " +
                                         std::to_string(height) + ")");
    }
    for (const EngineError &error :
         {checkPictureSide("width", width), checkPictureSide("height", height)}) {
        if (error.failed()) {
            return error;
        }
    }
    const double rate = av_q2d(frameRate);
    settings.width = width;
    settings.height = height;
    settings.frameRate = frameRate;
    settings.timeBase = av_inv_q(frameRate);
    const double pixelsPerSecond = static_cast<double>(width) * height * rate;
    settings.bitRate =
        std::max(kMinBitRate, static_cast<std::int64_t>(pixelsPerSecond * kBitsPerPixel));
    settings.keyFrameInterval =
        std::clamp(static_cast<int>(std::lround(rate * kKeyFrameSeconds)), 1, kMaxKeyFrameInterval);
    return noError();
}

AudioFormat outputAudioFormat(int sourceRate, int sourceChannels) {
    if (sourceRate <= 0) {
        return {};
    }
    return {std::clamp(sourceRate, kMinSampleRate, kMaxSampleRate),
            std::clamp(sourceChannels, 1, 2)};
}

} // namespace veltrano::platform::engine
