#include "platform/engine/EncoderPool.h"

#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include "platform/engine/BoundedQueue.h"

namespace veltrano::platform::engine {

// The workers' finished packets, keyed by tick, until the calling thread hands them on.
class PacketStore {
public:
    void put(AVPacket &packet) {
        PacketPtr kept = makePacket();
        if (!kept) {
            fail(engineError(memFullErr, "out of memory keeping an encoded picture"));
            return;
        }
        av_packet_move_ref(kept.get(), &packet);
        const std::int64_t tick = kept->pts;
        std::lock_guard lock(m_mutex);
        m_packets.emplace(tick, std::move(kept));
    }

    // The first failure wins: it is the cause, later ones are its consequences.
    void fail(EngineError error) {
        std::lock_guard lock(m_mutex);
        if (!m_error.failed()) {
            m_error = std::move(error);
        }
    }

    EngineError error() {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

    // The packets from tick `next` on without a gap (every one left when `all`), in order.
    std::vector<PacketPtr> take(std::int64_t &next, bool all) {
        std::vector<PacketPtr> ready;
        std::lock_guard lock(m_mutex);
        auto packet = m_packets.begin();
        while (packet != m_packets.end() && (all || packet->first == next)) {
            next = packet->first + 1;
            ready.push_back(std::move(packet->second));
            packet = m_packets.erase(packet);
        }
        return ready;
    }

private:
    std::mutex m_mutex;
    std::map<std::int64_t, PacketPtr> m_packets;
    EngineError m_error;
};

// One encoder context on a thread of its own, fed through a bounded queue.
class EncoderWorker {
public:
    EncoderWorker(std::unique_ptr<VideoEncoder> encoder, PacketStore &store, std::size_t capacity)
        : m_encoder(std::move(encoder)), m_store(store), m_jobs(capacity),
          m_thread([this] { run(); }) {}

    ~EncoderWorker() {
        m_jobs.abandon();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    EncoderWorker(const EncoderWorker &) = delete;
    EncoderWorker &operator=(const EncoderWorker &) = delete;

    // Waits for room; false once the worker has stopped on a failure.
    bool submit(FramePtr picture, std::int64_t tick) {
        return m_jobs.push({std::move(picture), tick});
    }

    // Lets the worker encode what is queued, drain its context and end.
    void finish() {
        m_jobs.close();
        m_thread.join();
    }

    const AVCodecContext &context() const { return m_encoder->context(); }

private:
    struct Job {
        FramePtr picture;
        std::int64_t tick = 0;
    };

    void run() {
        try {
            if (EngineError error = encodeAll(); error.failed()) {
                m_store.fail(std::move(error));
            }
        } catch (const std::bad_alloc &) {
            // Nothing may leave the worker's thread: the calling thread gets the failure instead.
            m_store.fail(engineError(memFullErr, "out of memory encoding the video"));
        }
        m_jobs.abandon(); // a failed worker takes no more pictures
    }

    // The context sees its own pictures one after another, as if they were the whole stream: its
    // rate control spends the bit rate by the time stamps, and would overspend into the time of
    // the other contexts' groups. The packets get their place in the output back.
    EngineError encodeAll() {
        std::deque<std::int64_t> ticks;
        std::int64_t ownFrames = 0;
        const VideoEncoder::PacketSink keep = [&](AVPacket &packet) {
            packet.pts = packet.dts = ticks.front();
            ticks.pop_front();
            m_store.put(packet);
            return noError();
        };
        while (std::optional<Job> job = m_jobs.pop()) {
            ticks.push_back(job->tick);
            if (EngineError error = m_encoder->encode(job->picture.get(), ownFrames++, keep);
                error.failed()) {
                return error;
            }
        }
        return m_encoder->encode(nullptr, 0, keep);
    }

    std::unique_ptr<VideoEncoder> m_encoder;
    PacketStore &m_store;
    BoundedQueue<Job> m_jobs;
    std::thread m_thread; // last: it starts once everything it uses exists
};

std::unique_ptr<EncoderPool> EncoderPool::open(const VideoSettings &format, int contexts,
                                               EngineError &error) {
    std::unique_ptr<EncoderPool> pool(new EncoderPool());
    const int count = std::max(1, contexts);
    std::vector<std::unique_ptr<VideoEncoder>> encoders;
    for (int index = 0; index < count; ++index) {
        encoders.push_back(VideoEncoder::open(format, error));
        if (error.failed()) {
            return nullptr;
        }
    }
    pool->m_groupLength = std::max(1, encoders.front()->context().gop_size);
    if (encoders.size() == 1) {
        pool->m_inline = std::move(encoders.front());
        pool->m_context = &pool->m_inline->context();
        return pool;
    }
    pool->m_store = std::make_unique<PacketStore>();
    // Pictures come in order, so while one context takes in its group the others live on what
    // they have queued: (N-1)/N of a group each keeps all N busy, and no more is held.
    const std::int64_t contextsInUse = static_cast<std::int64_t>(encoders.size());
    const auto capacity =
        static_cast<std::size_t>(pool->m_groupLength - pool->m_groupLength / contextsInUse);
    for (auto &encoder : encoders) {
        pool->m_workers.push_back(
            std::make_unique<EncoderWorker>(std::move(encoder), *pool->m_store, capacity));
    }
    pool->m_context = &pool->m_workers.front()->context();
    return pool;
}

EncoderPool::~EncoderPool() = default;

EngineError EncoderPool::encode(AVFrame &picture, std::int64_t tick,
                                const VideoEncoder::PacketSink &sink) {
    if (m_inline) {
        return m_inline->encode(&picture, tick, sink);
    }
    FramePtr shared = referenceFrame(picture);
    if (!shared) {
        return engineError(memFullErr, "out of memory passing a picture to the encoder");
    }
    EncoderWorker &worker = *m_workers[(tick / m_groupLength) % m_workers.size()];
    if (!worker.submit(std::move(shared), tick)) {
        return m_store->error();
    }
    if (EngineError error = m_store->error(); error.failed()) {
        return error;
    }
    return handOn(sink, false);
}

EngineError EncoderPool::finish(const VideoEncoder::PacketSink &sink) {
    if (m_inline) {
        return m_inline->encode(nullptr, 0, sink);
    }
    for (auto &worker : m_workers) {
        worker->finish();
    }
    if (EngineError error = m_store->error(); error.failed()) {
        return error;
    }
    return handOn(sink, true);
}

EngineError EncoderPool::handOn(const VideoEncoder::PacketSink &sink, bool all) {
    for (PacketPtr &packet : m_store->take(m_nextTick, all)) {
        if (EngineError error = sink(*packet); error.failed()) {
            return error;
        }
    }
    return noError();
}

} // namespace veltrano::platform::engine
