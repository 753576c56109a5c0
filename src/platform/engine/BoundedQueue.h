// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A small blocking queue between two threads of an export. Its bound keeps memory flat however
// long the movie is.
//
// With a batch above one the hand-over has hysteresis: a waiting consumer is woken only once a
// batch is there (or the queue is closed), a producer waiting on a full queue only once it has
// drained to the batch. Small items then cost one wake-up a batch, not one each (with a full
// queue every pop would wake the producer for a single item). The batch suits only a producer
// that keeps producing on its own: one waiting for the consumer's answer to its last item needs
// a batch of one.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace veltrano::platform::engine {

template <typename Item> class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity, std::size_t batch = 1)
        : m_capacity(std::max<std::size_t>(capacity, 1)),
          m_batch(std::clamp<std::size_t>(batch, 1, m_capacity)),
          m_lowMark(m_batch == 1 ? m_capacity - 1 : m_capacity - m_batch), m_slots(m_capacity) {}

    // Waits for room; false (and the item dropped) once the queue is closed.
    bool push(Item item) {
        std::unique_lock lock(m_mutex);
        if (!m_closed && m_count >= m_capacity) {
            ++m_waitingProducers;
            m_notFull.wait(lock, [&] { return m_closed || m_count <= m_lowMark; });
            --m_waitingProducers;
        }
        if (m_closed) {
            return false;
        }
        m_slots[(m_first + m_count) % m_capacity].emplace(std::move(item));
        ++m_count;
        if (m_waitingConsumers > 0 && m_count >= m_batch) {
            m_notEmpty.notify_one();
        }
        return true;
    }

    // Waits for an item; nothing once the queue is closed and empty.
    std::optional<Item> pop() {
        std::unique_lock lock(m_mutex);
        if (!m_closed && m_count == 0) {
            ++m_waitingConsumers;
            m_notEmpty.wait(lock, [&] { return m_closed || m_count >= m_batch; });
            --m_waitingConsumers;
        }
        if (m_count == 0) {
            return std::nullopt;
        }
        Item item = std::move(*m_slots[m_first]);
        m_slots[m_first].reset();
        m_first = (m_first + 1) % m_capacity;
        --m_count;
        if (m_waitingProducers > 0 && m_count <= m_lowMark) {
            m_notFull.notify_one();
        }
        return item;
    }

    // Wakes both sides; the producer's next push fails, the consumer drains what is left.
    void close() {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_notFull.notify_all();
        m_notEmpty.notify_all();
    }

    // Closes and drops what is queued, so a stopping consumer releases frames at once.
    void abandon() {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        for (std::optional<Item> &slot : m_slots) {
            slot.reset();
        }
        m_count = 0;
        m_notFull.notify_all();
        m_notEmpty.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_notFull;
    std::condition_variable m_notEmpty;
    std::size_t m_capacity;
    std::size_t m_batch;
    std::size_t m_lowMark;
    std::vector<std::optional<Item>> m_slots; // a ring: no allocation per item
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    int m_waitingProducers = 0;
    int m_waitingConsumers = 0;
    bool m_closed = false;
};

} // namespace veltrano::platform::engine
