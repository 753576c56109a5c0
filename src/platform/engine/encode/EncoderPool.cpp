// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/encode/EncoderPool.h"

#include <algorithm>
#include <deque>
#include <new>
#include <thread>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "platform/engine/encode/EncoderPoolWork.h"

namespace veltrano::platform::engine {
namespace {

// The most the scaled pictures waiting for their encoder contexts may take: two thirds of a
// group of 960x540 (a whole group was no faster, and held more).
constexpr std::int64_t kWaitingPictureBytes = 32L << 20;

EngineError handOn(std::vector<PacketPtr> packets, const VideoEncoder::PacketSink &sink) {
    for (PacketPtr &packet : packets) {
        if (EngineError error = sink(*packet); error.failed()) {
            return error;
        }
    }
    return noError();
}

VideoEncoder::KeyFrame keyFrame(const KeyFrameGroups &groups, std::int64_t tick) {
    return groups.startsGroup(tick) ? VideoEncoder::KeyFrame::forced
                                    : VideoEncoder::KeyFrame::whereChosen;
}

FramePtr scaledPicture(PictureConverter &scaler, const AVFrame &picture, EngineError &error) {
    FramePtr scaled = scaler.convert(picture, error);
    if (scaled) {
        scaled->sample_aspect_ratio = AVRational{1, 1};
    }
    return scaled;
}

} // namespace

// One encoder context and a scaler on a thread of its own.
class EncoderWorker {
public:
    EncoderWorker(int index, std::unique_ptr<PictureConverter> scaler,
                  std::unique_ptr<VideoEncoder> encoder, EncoderPoolWork &work)
        : m_index(index), m_scaler(std::move(scaler)), m_encoder(std::move(encoder)), m_work(work),
          m_thread([this] { run(); }) {}

    ~EncoderWorker() { join(); }

    EncoderWorker(const EncoderWorker &) = delete;
    EncoderWorker &operator=(const EncoderWorker &) = delete;

    void join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    const AVCodecContext &context() const { return m_encoder->context(); }

private:
    void run() {
        try {
            if (EngineError error = work(); error.failed()) {
                m_work.fail(std::move(error));
            }
        } catch (const std::bad_alloc &) {
            // Nothing may leave the worker's thread: the calling thread gets the failure instead.
            m_work.fail(engineError(memFullErr, "out of memory encoding the video"));
        }
    }

    // The context sees its own pictures one after another, as if they were the whole stream: its
    // rate control spends the bit rate by the time stamps, and would overspend into the time of
    // the other contexts' groups. The packets get their place in the output back.
    EngineError work() {
        std::deque<std::int64_t> ticks;
        std::int64_t ownFrames = 0;
        const VideoEncoder::PacketSink keep = [&](AVPacket &packet) {
            packet.pts = packet.dts = ticks.front();
            ticks.pop_front();
            m_work.putPacket(packet);
            return noError();
        };
        for (;;) {
            EncoderPoolWork::Task task = m_work.next(m_index);
            EngineError error;
            switch (task.kind) {
            case EncoderPoolWork::Task::Kind::Scale: {
                FramePtr scaled = scaledPicture(*m_scaler, *task.picture, error);
                task.picture.reset(); // the decoder's picture goes back to it at once
                if (!scaled) {
                    return error;
                }
                m_work.scaled(std::move(scaled), task.firstTick, task.ticks);
                break;
            }
            case EncoderPoolWork::Task::Kind::Encode:
                ticks.push_back(task.firstTick);
                error = m_encoder->encode(task.picture.get(), ownFrames++,
                                          keyFrame(m_work.groups(), task.firstTick), keep);
                if (error.failed()) {
                    return error;
                }
                break;
            case EncoderPoolWork::Task::Kind::End:
                return m_encoder->encode(nullptr, 0, VideoEncoder::KeyFrame::whereChosen, keep);
            case EncoderPoolWork::Task::Kind::Stop:
                return noError();
            }
        }
    }

    int m_index;
    std::unique_ptr<PictureConverter> m_scaler;
    std::unique_ptr<VideoEncoder> m_encoder;
    EncoderPoolWork &m_work;
    std::thread m_thread; // last: it starts once everything it uses exists
};

EncoderPool::EncoderPool(const KeyFrameGroups &groups) : m_groups(groups) {}

std::unique_ptr<EncoderPool> EncoderPool::open(const VideoSettings &format, int rotation,
                                               const EncoderThreads &threads,
                                               std::int64_t expectedTicks, EngineError &error) {
    const int count = std::max(1, threads.contexts);
    std::unique_ptr<EncoderPool> pool(
        new EncoderPool(KeyFrameGroups(format.keyFrameInterval, expectedTicks, count)));
    std::vector<std::unique_ptr<VideoEncoder>> encoders;
    for (int index = 0; index < count; ++index) {
        encoders.push_back(VideoEncoder::open(format, error));
        if (error.failed()) {
            return nullptr;
        }
    }
    // One pool for every context's pictures: whichever worker scales one, another may hold it
    // for its group, and pools of their own would each grow to what all of them hold.
    const auto pictures = std::make_shared<PicturePool>(format.width, format.height);
    const auto scaler = [&] {
        return std::make_unique<PictureConverter>(format.width, format.height, rotation,
                                                  threads.scalerThreads, pictures);
    };
    pool->m_scaler = scaler();
    if (count == 1) {
        pool->m_inline = std::move(encoders.front());
        pool->m_context = &pool->m_inline->context();
        return pool;
    }
    // Pictures come in order, so while one context takes in its group the others live on the
    // pictures they have waiting: a group's worth over all of them keeps them busy (the one
    // taking in needs most, the others are using theirs up), and so many large scaled pictures
    // are bounded by bytes. A decoded picture waits only until a worker is free to scale it, and
    // only one does: the calling thread scales the next itself.
    const std::int64_t groupLength = std::max(1, format.keyFrameInterval);
    const auto pictureBytes = static_cast<std::int64_t>(
        std::max(1, av_image_get_buffer_size(AV_PIX_FMT_YUV420P, format.width, format.height, 1)));
    const std::int64_t workers = count;
    const std::int64_t waiting =
        std::clamp(kWaitingPictureBytes / pictureBytes, workers, std::max(groupLength, workers));
    pool->m_work = std::make_unique<EncoderPoolWork>(pool->m_groups, count, 1,
                                                     static_cast<std::size_t>(waiting));
    for (int index = 0; index < count; ++index) {
        pool->m_workers.push_back(std::make_unique<EncoderWorker>(
            index, scaler(), std::move(encoders[static_cast<std::size_t>(index)]), *pool->m_work));
    }
    pool->m_context = &pool->m_workers.front()->context();
    return pool;
}

EncoderPool::~EncoderPool() {
    if (m_work) {
        m_work->stop();
    }
    m_workers.clear();
}

EngineError EncoderPool::encode(FramePtr picture, std::int64_t firstTick, std::int64_t ticks,
                                const VideoEncoder::PacketSink &sink) {
    if (m_inline) {
        EngineError error;
        FramePtr scaled = scaledPicture(*m_scaler, *picture, error);
        picture.reset(); // the decoder's picture goes back to it at once
        if (!scaled) {
            return error;
        }
        for (std::int64_t tick = firstTick; tick < firstTick + ticks; ++tick) {
            if (error = m_inline->encode(scaled.get(), tick, keyFrame(m_groups, tick), sink);
                error.failed()) {
                return error;
            }
        }
        return noError();
    }
    switch (m_work->submit(picture, firstTick, ticks)) {
    case EncoderPoolWork::Submitted::failed:
        return m_work->error();
    case EncoderPoolWork::Submitted::toScale: {
        EngineError error;
        FramePtr scaled = scaledPicture(*m_scaler, *picture, error);
        picture.reset();
        if (!scaled) {
            m_work->fail(error);
            return error;
        }
        m_work->scaled(std::move(scaled), firstTick, ticks);
        break;
    }
    case EncoderPoolWork::Submitted::queued:
        break;
    }
    return handOn(m_work->takePackets(m_nextTick, EncoderPoolWork::PacketsWanted::inOrder), sink);
}

EngineError EncoderPool::finish(const VideoEncoder::PacketSink &sink) {
    if (m_inline) {
        return m_inline->encode(nullptr, 0, VideoEncoder::KeyFrame::whereChosen, sink);
    }
    m_work->close();
    for (auto &worker : m_workers) {
        worker->join();
    }
    if (EngineError error = m_work->error(); error.failed()) {
        return error;
    }
    return handOn(m_work->takePackets(m_nextTick, EncoderPoolWork::PacketsWanted::allLeft), sink);
}

} // namespace veltrano::platform::engine
