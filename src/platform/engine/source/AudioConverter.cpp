// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/source/AudioConverter.h"

#include <algorithm>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace veltrano::platform::engine {

AudioConverter::AudioConverter(const AudioFormat &output) : m_sampleRate(output.sampleRate) {
    av_channel_layout_default(&m_layout, output.channels);
}

AudioConverter::~AudioConverter() {
    // A layout with a custom channel order owns memory, so both are released through the library.
    av_channel_layout_uninit(&m_layout);
    av_channel_layout_uninit(&m_inputLayout);
}

// Describes the format only: the caller must set `nb_samples` before av_frame_get_buffer, which
// sizes the buffer from these fields. Null when memory runs out.
FramePtr AudioConverter::outputTemplate() const {
    FramePtr frame = makeFrame();
    if (frame) {
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = m_sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &m_layout);
    }
    return frame;
}

// Keeps the current resampler while rate, sample format and layout stay the same, and builds a new
// one on the first frame or when any of them changes.
EngineError AudioConverter::configure(const AVFrame &frame) {
    if (m_resampler && frame.sample_rate == m_inputRate && frame.format == m_inputFormat &&
        av_channel_layout_compare(&frame.ch_layout, &m_inputLayout) == 0) {
        return noError();
    }
    SwrContext *resampler = nullptr;
    AVChannelLayout input{};
    if (av_channel_layout_check(&frame.ch_layout) && frame.ch_layout.nb_channels > 0) {
        av_channel_layout_copy(&input, &frame.ch_layout);
    }
    // The resampler needs to know which channels it mixes, so a bare count gets the default
    // layout: 2 channels become stereo, and a count of 0 is read as mono.
    if (input.order == AV_CHANNEL_ORDER_UNSPEC || input.nb_channels == 0) {
        av_channel_layout_uninit(&input);
        av_channel_layout_default(&input, std::max(1, frame.ch_layout.nb_channels));
    }
    int result = swr_alloc_set_opts2(&resampler, &m_layout, AV_SAMPLE_FMT_S16, m_sampleRate, &input,
                                     static_cast<AVSampleFormat>(frame.format), frame.sample_rate,
                                     0, nullptr);
    // Owned before the result is looked at, so a context whose swr_init fails is released below.
    m_resampler.reset(resampler);
    if (result >= 0) {
        result = swr_init(resampler);
    }
    av_channel_layout_uninit(&input);
    if (result < 0) {
        m_resampler.reset();
        return libraryError("swr_init", result, cannotExportErr);
    }
    // Keeps the layout as the frame gave it, not the substituted default. Otherwise an unspecified
    // layout would never compare equal and each frame would rebuild the resampler.
    av_channel_layout_uninit(&m_inputLayout);
    av_channel_layout_copy(&m_inputLayout, &frame.ch_layout);
    m_inputRate = frame.sample_rate;
    m_inputFormat = frame.format;
    return noError();
}

EngineError AudioConverter::convert(const AVFrame *frame, std::vector<FramePtr> &blocks) {
    blocks.clear();
    if (frame != nullptr) {
        if (EngineError error = configure(*frame); error.failed()) {
            return error;
        }
    } else if (!m_resampler) {
        // No resampler is set up, so there is nothing to drain.
        return noError();
    }
    // Plain swr_convert: the frame's layout may be "unspecified", which the resampler was set
    // up to read as the default layout of that many channels.
    const int inputSamples = frame != nullptr ? frame->nb_samples : 0;
    FramePtr block = outputTemplate();
    if (!block) {
        return engineError(memFullErr, "out of memory converting sound");
    }
    // An upper bound that counts samples still held from earlier calls: 160 samples at 8000 Hz for
    // a 48000 Hz output need room for about 960 and those held. The true count replaces it after
    // the conversion.
    block->nb_samples = swr_get_out_samples(m_resampler.get(), inputSamples);
    if (block->nb_samples <= 0) {
        return noError();
    }
    int result = av_frame_get_buffer(block.get(), 0);
    if (result < 0) {
        return libraryError("av_frame_get_buffer (sound)", result, memFullErr);
    }
    // `extended_data` reaches every plane of planar sound, even with more channels than `data` has
    // pointers. A null input tells swr_convert to flush what it holds.
    const auto **input =
        frame != nullptr ? const_cast<const std::uint8_t **>(frame->extended_data) : nullptr;
    result = swr_convert(m_resampler.get(), block->data, block->nb_samples, input, inputSamples);
    if (result < 0) {
        return libraryError("swr_convert", result, ioErr);
    }
    block->nb_samples = result;
    if (result > 0) {
        blocks.push_back(std::move(block));
    }
    return noError();
}

// `samples` must be above 0, since av_frame_get_buffer rejects an empty block and that is reported
// as a failure here. `error` is written only on failure.
FramePtr AudioConverter::silence(int samples, EngineError &error) const {
    FramePtr block = outputTemplate();
    if (block) {
        block->nb_samples = samples;
        if (av_frame_get_buffer(block.get(), 0) < 0) {
            block.reset();
        }
    }
    if (!block) {
        error = engineError(memFullErr, "out of memory making silence");
        return nullptr;
    }
    // The new buffer's contents are undefined until this fills them.
    av_samples_set_silence(block->data, 0, samples, m_layout.nb_channels, AV_SAMPLE_FMT_S16);
    return block;
}

} // namespace veltrano::platform::engine
