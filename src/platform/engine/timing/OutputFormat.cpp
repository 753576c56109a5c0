// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/timing/OutputFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string>

#include "platform/engine/timing/FrameGrid.h"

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

// A capture grid's times may stray from it by a tick of the source's clock (each time is rounded
// to one) and by this share of the step.
constexpr double kGridTolerance = 0.02;
// A common rate this close to a capture grid's is tried on the times first: clocks that cannot
// hold the grid's step exactly (15 a second on 1000 Hz) make its measure a little off.
constexpr double kCommonRateReach = 0.01;
// Without a capture grid, the share of the pictures a grid must keep.
constexpr double kKeptShare = 0.99;
// A capture grid is the shortest interval or a few parts of it (jitter around a rate lands on
// its half steps): finer ones would be a clock's ticks, not a camera's.
constexpr int kMostGridParts = 12;
// Picture times further from zero than this (about twelve days) are a damaged index; the
// averages decide then. Within it the grid's arithmetic cannot overflow.
constexpr std::int64_t kFurthestTime = std::int64_t{1} << 20; // seconds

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

// A track's picture times, sorted and distinct, and counted from the first, in its clock's ticks.
struct RelativeTimes {
    std::int64_t first = 0;
    std::vector<std::int64_t> times; // times[0] == 0
};

RelativeTimes relativeTimes(const PictureTimes &pictures) {
    std::vector<std::int64_t> times = pictures.times;
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    RelativeTimes relative{times.empty() ? 0 : times.front(), {}};
    for (const std::int64_t time : times) {
        relative.times.push_back(time - relative.first);
    }
    return relative;
}

double toleranceFor(double step) {
    return 1.0 + kGridTolerance * step;
}

// Whether every time lies on a tick of its own of a grid of `step` ticks through the first.
bool fitsGrid(const std::vector<std::int64_t> &times, double step) {
    const double tolerance = toleranceFor(step);
    std::int64_t previous = -1;
    for (const std::int64_t time : times) {
        const auto tick = std::llround(static_cast<double>(time) / step);
        if (tick <= previous || std::abs(static_cast<double>(time) - tick * step) > tolerance) {
            return false;
        }
        previous = tick;
    }
    return true;
}

// The step, in ticks, of a grid near `estimate` measured on the times, interval by interval:
// nothing when an interval is shorter than a step.
std::optional<double> measuredStep(const std::vector<std::int64_t> &times, double estimate) {
    std::int64_t steps = 0;
    for (std::size_t index = 1; index < times.size(); ++index) {
        const auto interval = static_cast<double>(times[index] - times[index - 1]);
        const auto count = std::llround(interval / estimate);
        if (count < 1) {
            return std::nullopt;
        }
        steps += count;
        estimate = static_cast<double>(times[index]) / static_cast<double>(steps);
    }
    return estimate;
}

double secondsOf(double ticks, AVRational timeBase) {
    return ticks * av_q2d(timeBase);
}

double stepOf(AVRational rate, AVRational timeBase) {
    return 1.0 / (av_q2d(rate) * av_q2d(timeBase));
}

// The rate of a capture grid of `step` ticks as the encoder takes it: a common rate whose grid
// fits the times, else the nearest fraction whose grid does; nothing when neither does.
std::optional<AVRational> gridRate(const std::vector<std::int64_t> &times, double step,
                                   AVRational timeBase) {
    const double measured = 1.0 / secondsOf(step, timeBase);
    std::vector<AVRational> near;
    for (const AVRational common : kCommonRates) {
        if (std::abs(av_q2d(common) / measured - 1.0) <= kCommonRateReach) {
            near.push_back(common);
        }
    }
    std::sort(near.begin(), near.end(), [&](AVRational a, AVRational b) {
        return std::abs(av_q2d(a) - measured) < std::abs(av_q2d(b) - measured);
    });
    for (const AVRational common : near) {
        if (fitsGrid(times, stepOf(common, timeBase))) {
            return common;
        }
    }
    // The clock's ticks over the steps as the simplest fraction whose grid fits the times.
    const auto steps = std::llround(static_cast<double>(times.back()) / step);
    for (const int largestTerm : {100, 1000, 10000, kMaxRateTerm}) {
        AVRational rate{0, 1};
        av_reduce(&rate.num, &rate.den, steps * timeBase.den, times.back() * timeBase.num,
                  largestTerm);
        if (rate.num > 0 && av_q2d(rate) <= kMaxFrameRate &&
            fitsGrid(times, stepOf(rate, timeBase))) {
            return rate;
        }
    }
    return std::nullopt;
}

// The grid every time lies on exactly, when it is no faster than the grid's fastest rate: the
// clock's ticks over the intervals' greatest common divisor (a clock of one tick a frame, or
// one that holds the step exactly, as 90 kHz holds 30000/1001).
std::optional<AVRational> exactGrid(const std::vector<std::int64_t> &times, AVRational timeBase) {
    std::int64_t divisor = 0;
    for (std::size_t index = 1; index < times.size(); ++index) {
        divisor = std::gcd(divisor, times[index] - times[index - 1]);
    }
    AVRational rate{0, 1};
    const bool exact =
        av_reduce(&rate.num, &rate.den, timeBase.den, divisor * timeBase.num, kMaxRateTerm) != 0;
    if (!exact || rate.num <= 0 || av_q2d(rate) > kMaxFrameRate) {
        return std::nullopt;
    }
    return rate;
}

// The capture grid the times sit on, if any: exactly, else within the tolerance the longest
// step that every interval is a whole multiple of, trying the shortest interval and its parts
// down to the grid's fastest rate.
std::optional<AVRational> captureGrid(const std::vector<std::int64_t> &times, AVRational timeBase) {
    if (std::optional<AVRational> exact = exactGrid(times, timeBase)) {
        return exact;
    }
    std::int64_t shortest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t index = 1; index < times.size(); ++index) {
        shortest = std::min(shortest, times[index] - times[index - 1]);
    }
    for (int parts = 1; parts <= kMostGridParts; ++parts) {
        const double step = static_cast<double>(shortest) / parts;
        if (1.0 / secondsOf(step, timeBase) > kMaxFrameRate || toleranceFor(step) >= step / 2) {
            return std::nullopt;
        }
        const std::optional<double> measured = measuredStep(times, step);
        if (measured && fitsGrid(times, *measured)) {
            if (std::optional<AVRational> rate = gridRate(times, *measured, timeBase)) {
                return rate;
            }
        }
    }
    return std::nullopt;
}

// A grid slower than one frame a second, taken as many times as makes it at least one.
AVRational atLeastOneFrameASecond(AVRational rate) {
    const auto times = static_cast<std::int64_t>(std::ceil(kMinFrameRate / av_q2d(rate)));
    if (times <= 1) {
        return rate;
    }
    AVRational faster{0, 1};
    av_reduce(&faster.num, &faster.den, rate.num * times, rate.den, kMaxRateTerm);
    return faster;
}

// The lowest common rate whose grid, laid over the times as the export lays it, keeps all but
// kKeptShare of the pictures.
AVRational keepingRate(const std::vector<std::int64_t> &times, AVRational timeBase) {
    for (const AVRational common : kCommonRates) {
        FrameGrid grid(common);
        std::size_t kept = 0;
        for (const std::int64_t time : times) {
            std::optional<GridSpan> previous;
            kept += grid.place(av_rescale_q(time, timeBase, AVRational{1, 1000000}), previous);
        }
        if (static_cast<double>(kept) >= kKeptShare * static_cast<double>(times.size())) {
            return common;
        }
    }
    return AVRational{static_cast<int>(kMaxFrameRate), 1};
}

// Pictures a second over the time they are shown.
double pictureRateOf(const RelativeTimes &relative, const PictureTimes &pictures) {
    const auto count = static_cast<double>(relative.times.size());
    const std::int64_t last = relative.times.back();
    const std::int64_t shown = pictures.end - relative.first;
    const double seconds = shown > last ? secondsOf(static_cast<double>(shown), pictures.timeBase)
                                        : secondsOf(static_cast<double>(last), pictures.timeBase) *
                                              count / (count - 1);
    return count / seconds;
}

// Whether every time, the end too, lies within kFurthestTime of zero.
bool usableTimes(const PictureTimes &pictures) {
    if (pictures.timeBase.num <= 0 || pictures.timeBase.den <= 0) {
        return false;
    }
    const auto near = [&](std::int64_t time) {
        return av_compare_ts(time, pictures.timeBase, kFurthestTime, AVRational{1, 1}) < 0 &&
               av_compare_ts(time, pictures.timeBase, -kFurthestTime, AVRational{1, 1}) > 0;
    };
    return std::all_of(pictures.times.begin(), pictures.times.end(), near) && near(pictures.end);
}

} // namespace

std::int64_t expectedPictures(std::int64_t length, const VideoTiming &timing) {
    const double seconds = static_cast<double>(length) / AV_TIME_BASE;
    return static_cast<std::int64_t>(std::ceil(seconds * timing.pictureRate));
}

VideoTiming chooseVideoTiming(const SourceTiming &timing, const PictureTimes &pictures) {
    const RelativeTimes relative =
        usableTimes(pictures) ? relativeTimes(pictures) : RelativeTimes{};
    if (relative.times.size() < 2) {
        const AVRational rate =
            relative.times.size() == 1 ? kDefaultFrameRate : outputFrameRate(timing);
        return {rate, 0, av_q2d(rate)};
    }
    const std::optional<AVRational> grid = captureGrid(relative.times, pictures.timeBase);
    const AVRational rate =
        grid ? atLeastOneFrameASecond(*grid) : keepingRate(relative.times, pictures.timeBase);
    return {rate, av_rescale_q(relative.first, pictures.timeBase, AVRational{1, 1000000}),
            pictureRateOf(relative, pictures)};
}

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

EngineError chooseVideoSettings(int width, int height, const VideoTiming &timing,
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
    const double pictures = timing.pictureRate > 0 ? timing.pictureRate : av_q2d(timing.frameRate);
    settings.width = width;
    settings.height = height;
    settings.frameRate = timing.frameRate;
    settings.timeBase = av_inv_q(timing.frameRate);
    const double pixelsPerSecond = static_cast<double>(width) * height * pictures;
    const double shownBitRate =
        std::max(static_cast<double>(kMinBitRate), pixelsPerSecond * kBitsPerPixel);
    settings.bitRate =
        static_cast<std::int64_t>(std::llround(shownBitRate / pictures * av_q2d(timing.frameRate)));
    settings.keyFrameInterval = std::clamp(
        static_cast<int>(std::lround(pictures * kKeyFrameSeconds)), 1, kMaxKeyFrameInterval);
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
