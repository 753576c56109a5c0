// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Audio: the decoded sound as the AVI's 16-bit PCM in the output's format (outputAudioFormat);
// its place on the output's timeline is the SoundTimeline's.
#pragma once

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

} // namespace veltrano::platform::engine
