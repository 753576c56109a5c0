// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling and encoding the video, on several MPEG-4 encoder contexts at once. Every key-frame
// group starts with a key frame and there are no B-frames, so the groups are independent of each
// other: the contexts take turns at them (KeyFrameGroups), each on a thread of its own, and the
// packets are handed on in the output's order. Any free worker scales the next decoded picture
// (the calling thread, when none is), so scaling never waits for the group's turn. With one
// context everything runs on the calling thread and no thread starts.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/encode/EncoderThreads.h"
#include "platform/engine/encode/KeyFrameGroups.h"
#include "platform/engine/encode/VideoEncoder.h"
#include "platform/engine/picture/PictureConverter.h"

namespace veltrano::platform::engine {

class EncoderPoolWork;
class EncoderWorker;

class EncoderPool {
public:
    // `threads.contexts` contexts (at least one) of the same format, each scaling with
    // `threads.scalerThreads` threads to the format's size and turning the pictures by `rotation`
    // (clockwise, a multiple of 90 degrees). `expectedTicks`: how many frames the stream is
    // expected to have (0: not known), so that its end is shared out.
    static std::unique_ptr<EncoderPool> open(const VideoSettings &format, int rotation,
                                             const EncoderThreads &threads,
                                             std::int64_t expectedTicks, EngineError &error);
    ~EncoderPool();
    EncoderPool(const EncoderPool &) = delete;
    EncoderPool &operator=(const EncoderPool &) = delete;

    // Scales the decoded `picture` and encodes it as the output frames from `firstTick` on,
    // `ticks` of them; ticks come one after another from 0. Hands the packets that are ready, in
    // tick order, to `sink` on the calling thread.
    EngineError encode(FramePtr picture, std::int64_t firstTick, std::int64_t ticks,
                       const VideoEncoder::PacketSink &sink);

    // Drains every context and hands on the remaining packets in order.
    EngineError finish(const VideoEncoder::PacketSink &sink);

    // Every context has the same stream parameters: these are the first one's.
    const AVCodecContext &context() const { return *m_context; }

private:
    explicit EncoderPool(const KeyFrameGroups &groups);

    KeyFrameGroups m_groups;
    // The calling thread's scaler: for every picture with one context, and with several for
    // those that find every worker busy.
    std::unique_ptr<PictureConverter> m_scaler;
    std::unique_ptr<VideoEncoder> m_inline; // the one context, when no worker runs
    std::unique_ptr<EncoderPoolWork> m_work;
    std::vector<std::unique_ptr<EncoderWorker>> m_workers; // stopped before the work goes
    const AVCodecContext *m_context = nullptr;
    std::int64_t m_nextTick = 0; // the next packet to hand on
};

} // namespace veltrano::platform::engine
