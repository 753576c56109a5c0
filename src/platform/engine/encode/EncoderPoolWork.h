// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The work an encoder pool's threads share. Decoded pictures wait here to be scaled by whichever
// worker is free (scaling does not depend on the group, so it spreads over every worker and the
// calling thread never waits for it); each scaled picture then waits, under each tick it fills,
// for the worker whose key-frame group the tick is in; that worker encodes its ticks in order and
// leaves the packets here until the calling thread hands them on in the output's order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/encode/KeyFrameGroups.h"

namespace veltrano::platform::engine {

class EncoderPoolWork {
public:
    // `pendingPictures`: decoded pictures waiting to be scaled at most (full-size, they cost the
    // most memory); `waitingTicks`: ticks waiting to be encoded at most, over all workers (the
    // one whose group comes in needs most of them, the others are using theirs up).
    // `groups` says which worker each tick goes to, one for each of the groups' contexts.
    EncoderPoolWork(const KeyFrameGroups &groups, int workers, std::size_t pendingPictures,
                    std::size_t waitingTicks);

    const KeyFrameGroups &groups() const { return m_groups; }

    // The calling thread's side.

    enum class Submitted {
        queued,  // for a worker to scale
        toScale, // left with the caller, to scale and hand in with scaled()
        failed,  // the work has failed or stopped
    };
    // Takes the ticks [firstTick, firstTick + ticks) for `picture`, waiting while the pictures
    // waiting to be encoded fill their bound. The picture is queued for a worker to scale unless
    // as many as may already wait for one: then the caller scales it itself instead of waiting,
    // so the decoder behind it never waits for a worker to come free.
    Submitted submit(FramePtr &picture, std::int64_t firstTick, std::int64_t ticks);
    // No more pictures come: the workers finish what is queued, then end.
    void close();
    // Stops every worker at once, dropping what is queued.
    void stop();
    enum class PacketsWanted {
        inOrder, // from tick `next` on without a gap
        allLeft, // every one left, once the workers are done
    };
    // The packets wanted, in order; `next` moves past them.
    std::vector<PacketPtr> takePackets(std::int64_t &next, PacketsWanted wanted);

    // The workers' side.

    struct Task {
        enum class Kind { Scale, Encode, End, Stop };
        Kind kind = Kind::Stop;
        FramePtr picture;
        std::int64_t firstTick = 0; // Encode: the tick
        std::int64_t ticks = 0;
    };
    // Waits for the next task of `worker`: scaling whichever picture waits first, else encoding
    // its own next tick; End once everything it owns is encoded after close(); Stop on failure.
    Task next(int worker);
    // A scaled picture for the ticks it was submitted for (from a worker or the caller).
    void scaled(FramePtr picture, std::int64_t firstTick, std::int64_t ticks);
    void putPacket(AVPacket &packet);

    // The first failure wins: later ones are its consequences. Stops the work.
    void fail(EngineError error);
    EngineError error();

private:
    // What falls to one worker: its ticks to encode and the scaled pictures for them.
    struct WorkerShare {
        std::deque<std::int64_t> ticks;            // to encode, in order
        std::map<std::int64_t, FramePtr> pictures; // scaled, by tick
    };
    // A decoded picture waiting for a free worker to scale it.
    struct UnscaledPicture {
        FramePtr picture;
        std::int64_t firstTick = 0;
        std::int64_t ticks = 0;
    };

    void failLocked(EngineError error);

    std::mutex m_mutex;
    std::condition_variable m_workersWake;
    std::condition_variable m_roomFreed;
    const KeyFrameGroups m_groups;
    std::size_t m_pendingLimit;
    std::size_t m_waitingLimit;
    std::size_t m_waiting = 0; // ticks submitted and not yet taken to encode
    std::deque<UnscaledPicture> m_pending;
    std::vector<WorkerShare> m_shares;
    std::map<std::int64_t, PacketPtr> m_packets;
    EngineError m_error;
    bool m_closed = false;
    bool m_stopped = false;
};

} // namespace veltrano::platform::engine
