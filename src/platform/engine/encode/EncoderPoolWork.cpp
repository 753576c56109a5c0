// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/encode/EncoderPoolWork.h"

#include <algorithm>

namespace veltrano::platform::engine {

// Passes pictures and packets between the submitting thread and the workers under one mutex.
// submit() books ticks in the share of the worker that m_groups names, next() gives out scaling
// and encoding tasks, scaled() files pictures in those shares, and putPacket() collects what
// takePackets() releases by tick. Workers sleep on m_workersWake, the submitter on m_roomFreed. A
// normal end is close(), joining the workers, then taking allLeft; a failure or stop() ends both
// waits.
EncoderPoolWork::EncoderPoolWork(const KeyFrameGroups &groups, int workers,
                                 std::size_t pendingPictures, std::size_t waitingTicks)
    : m_groups(groups), m_pendingLimit(std::max<std::size_t>(1, pendingPictures)),
      m_waitingLimit(std::max<std::size_t>(1, waitingTicks)),
      m_shares(static_cast<std::size_t>(std::max(1, workers))) {}

EncoderPoolWork::Submitted EncoderPoolWork::submit(FramePtr &picture, std::int64_t firstTick,
                                                   std::int64_t ticks) {
    std::unique_lock lock(m_mutex);
    // The bound is tested before the ticks are added, so one picture may overshoot it: with a
    // limit of 43 and 42 waiting, a picture of 3 ticks gets in and makes 45.
    m_roomFreed.wait(lock, [&] { return m_stopped || m_waiting < m_waitingLimit; });
    if (m_stopped) {
        return Submitted::failed;
    }
    // Booking before scaling keeps each share in submission order even when a later picture is
    // scaled first. A booked tick also keeps its worker from ending after close() while the
    // picture is still being scaled.
    for (std::int64_t tick = firstTick; tick < firstTick + ticks; ++tick) {
        m_shares[static_cast<std::size_t>(m_groups.context(tick))].ticks.push_back(tick);
    }
    m_waiting += static_cast<std::size_t>(ticks);
    if (m_pending.size() >= m_pendingLimit) {
        return Submitted::toScale;
    }
    m_pending.push_back({std::move(picture), firstTick, ticks});
    m_workersWake.notify_all();
    return Submitted::queued;
}

void EncoderPoolWork::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_workersWake.notify_all();
}

void EncoderPoolWork::stop() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_pending.clear();
    for (WorkerShare &share : m_shares) {
        share = {}; // the workers hold on to their own entry
    }
    m_waiting = 0;
    m_workersWake.notify_all();
    m_roomFreed.notify_all();
}

std::vector<PacketPtr> EncoderPoolWork::takePackets(std::int64_t &next, PacketsWanted wanted) {
    std::vector<PacketPtr> ready;
    std::lock_guard lock(m_mutex);
    auto packet = m_packets.begin();
    // With `next` at 5 and packets 5, 6 and 8 held, inOrder returns 5 and 6 and leaves `next` at
    // 7; 8 stays until 7 has come.
    while (packet != m_packets.end() &&
           (wanted == PacketsWanted::allLeft || packet->first == next)) {
        next = packet->first + 1;
        ready.push_back(std::move(packet->second));
        packet = m_packets.erase(packet);
    }
    return ready;
}

EncoderPoolWork::Task EncoderPoolWork::next(int worker) {
    std::unique_lock lock(m_mutex);
    WorkerShare &share = m_shares[static_cast<std::size_t>(worker)];
    for (;;) {
        if (m_stopped) {
            return {};
        }
        // Scaling first: the full-size pictures waiting for it are the memory to free soonest.
        if (!m_pending.empty()) {
            UnscaledPicture pending = std::move(m_pending.front());
            m_pending.pop_front();
            m_roomFreed.notify_one();
            return {Task::Kind::Scale, std::move(pending.picture), pending.firstTick,
                    pending.ticks};
        }
        if (!share.ticks.empty()) {
            // Only the front tick will do: with 12 in front and just 13 scaled, the worker sleeps,
            // or its encoder would get pictures out of order.
            if (auto scaled = share.pictures.find(share.ticks.front());
                scaled != share.pictures.end()) {
                Task task{Task::Kind::Encode, std::move(scaled->second), scaled->first, 1};
                share.pictures.erase(scaled);
                share.ticks.pop_front();
                --m_waiting;
                m_roomFreed.notify_one();
                return task;
            }
        } else if (m_closed) {
            return {Task::Kind::End, nullptr, 0, 0};
        }
        m_workersWake.wait(lock);
    }
}

void EncoderPoolWork::scaled(FramePtr picture, std::int64_t firstTick, std::int64_t ticks) {
    std::lock_guard lock(m_mutex);
    if (m_stopped) {
        return;
    }
    // For ticks 10 to 12, 10 and 11 get new references and 12 takes the picture itself, last
    // because the references are made from it.
    for (std::int64_t tick = firstTick; tick < firstTick + ticks; ++tick) {
        // Every tick gets a frame of its own (the encoder stamps it), all on the same pixels.
        FramePtr frame =
            tick + 1 == firstTick + ticks ? std::move(picture) : referenceFrame(*picture);
        if (!frame) {
            failLocked(engineError(memFullErr, "out of memory passing a picture to the encoder"));
            return;
        }
        m_shares[static_cast<std::size_t>(m_groups.context(tick))].pictures.emplace(
            tick, std::move(frame));
    }
    // Wakes all, as only the worker owning a tick can encode it; a single wake-up might reach
    // another.
    m_workersWake.notify_all();
}

void EncoderPoolWork::putPacket(AVPacket &packet) {
    PacketPtr kept = makePacket();
    std::lock_guard lock(m_mutex);
    if (!kept) {
        failLocked(engineError(memFullErr, "out of memory keeping an encoded picture"));
        return;
    }
    av_packet_move_ref(kept.get(), &packet);
    // The worker's sink has set pts to the output tick, so the map sorts the packets of all
    // contexts into output order.
    const std::int64_t tick = kept->pts;
    m_packets.emplace(tick, std::move(kept));
}

void EncoderPoolWork::fail(EngineError error) {
    std::lock_guard lock(m_mutex);
    failLocked(std::move(error));
}

// The caller must hold m_mutex already; fail() would lock it a second time. Unlike stop(), this
// leaves queued pictures in place.
void EncoderPoolWork::failLocked(EngineError error) {
    if (!m_error.failed()) {
        m_error = std::move(error);
    }
    m_stopped = true;
    m_workersWake.notify_all();
    m_roomFreed.notify_all();
}

EngineError EncoderPoolWork::error() {
    std::lock_guard lock(m_mutex);
    return m_error;
}

} // namespace veltrano::platform::engine
