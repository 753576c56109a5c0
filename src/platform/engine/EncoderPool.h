// Encoding on several MPEG-4 encoder contexts at once. Every key-frame group starts with a key
// frame and there are no B-frames, so the groups are independent of each other: group g goes to
// context g mod N, each context on a thread of its own, and the packets are handed on in the
// output's order. With one context everything runs on the calling thread and no thread starts.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/VideoEncoder.h"

namespace veltrano::platform::engine {

class EncoderWorker;
class PacketStore;

class EncoderPool {
public:
    // `contexts` encoder contexts (at least one) of the same format.
    static std::unique_ptr<EncoderPool> open(const VideoSettings &format, int contexts,
                                             EngineError &error);
    ~EncoderPool();
    EncoderPool(const EncoderPool &) = delete;
    EncoderPool &operator=(const EncoderPool &) = delete;

    // Encodes `picture` (its time stamp and picture type are set) as output frame `tick`; ticks
    // come one after another from 0. Hands the packets that are ready, in tick order, to `sink`
    // on the calling thread.
    EngineError encode(AVFrame &picture, std::int64_t tick, const VideoEncoder::PacketSink &sink);

    // Drains every context and hands on the remaining packets in order.
    EngineError finish(const VideoEncoder::PacketSink &sink);

    // Every context has the same stream parameters: these are the first one's.
    const AVCodecContext &context() const { return *m_context; }

private:
    EncoderPool() = default;
    EngineError handOn(const VideoEncoder::PacketSink &sink, bool all);

    std::unique_ptr<VideoEncoder> m_inline; // the one context, when no worker runs
    std::unique_ptr<PacketStore> m_store;
    std::vector<std::unique_ptr<EncoderWorker>> m_workers; // after the store: they stop first
    const AVCodecContext *m_context = nullptr;
    std::int64_t m_groupLength = 1;
    std::int64_t m_nextTick = 0; // the next packet to hand on
};

} // namespace veltrano::platform::engine
