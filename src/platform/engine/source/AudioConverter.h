// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Audio: the decoded sound as the AVI's 16-bit PCM in the output's format (outputAudioFormat),
// and its place on the output's timeline, which follows the sample count:
// gaps in the source's time become silence, and nothing passes the export's end.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/timing/OutputFormat.h"

namespace veltrano::platform::engine {

class AudioConverter {
public:
    explicit AudioConverter(const AudioFormat &output);
    ~AudioConverter();
    AudioConverter(const AudioConverter &) = delete;
    AudioConverter &operator=(const AudioConverter &) = delete;

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_layout.nb_channels; }

    // Converts `frame` (nullptr: the end, drain) into 16-bit interleaved blocks.
    EngineError convert(const AVFrame *frame, std::vector<FramePtr> &blocks);

    // A block of silence of `samples` samples.
    FramePtr silence(int samples, EngineError &error) const;

private:
    EngineError configure(const AVFrame &frame);
    FramePtr outputTemplate() const;

    int m_sampleRate;
    AVChannelLayout m_layout{};
    ResamplerPtr m_resampler;
    AVChannelLayout m_inputLayout{};
    int m_inputRate = 0;
    int m_inputFormat = AV_SAMPLE_FMT_NONE;
};

class AudioTimeline {
public:
    // `length`: microseconds the export covers.
    AudioTimeline(int sampleRate, std::int64_t length);

    // Silence needed before a block that starts at `time` (microseconds from the export's
    // start; AV_NOPTS_VALUE: right after the previous block) so the block lands in place.
    std::int64_t gapBefore(std::int64_t time) const;

    // Places `samples` at the current position: the number that fits before the end.
    std::int64_t take(std::int64_t samples);

    // Samples that still fit before the end.
    std::int64_t room() const { return std::max<std::int64_t>(m_endPosition - m_position, 0); }

    std::int64_t position() const { return m_position; }
    std::int64_t timeOf(std::int64_t position) const;

private:
    int m_sampleRate;
    std::int64_t m_endPosition;
    std::int64_t m_position = 0;
};

} // namespace veltrano::platform::engine
