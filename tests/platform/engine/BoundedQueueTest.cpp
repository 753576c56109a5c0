// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over between the export's threads: bounded, in order, and never a lost wake-up (a
// lost one would hang the export, so every wait here is bounded and fails the test instead).
#include "platform/engine/BoundedQueue.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace veltrano::platform::engine {
namespace {

constexpr auto kHang = std::chrono::seconds(10);

// Closes the queue when the test returns, declared after the threads' futures (whose
// destructors wait for them): a side left waiting by a lost wake-up then ends, and the test
// fails instead of hanging.
template <typename Item> struct ClosedAtReturn {
    BoundedQueue<Item> &queue;
    ~ClosedAtReturn() { queue.abandon(); }
};

struct Shape {
    std::size_t capacity;
    std::size_t batch;
};

class BoundedQueueShape : public testing::TestWithParam<Shape> {};

TEST_P(BoundedQueueShape, DeliversEverythingInOrderWithinItsBound) {
    const Shape shape = GetParam();
    BoundedQueue<int> queue(shape.capacity, shape.batch);
    constexpr int kItems = 5000;
    std::atomic<int> pushed{0};
    auto producer = std::async(std::launch::async, [&] {
        for (int item = 0; item < kItems; ++item) {
            if (!queue.push(item)) {
                return false;
            }
            pushed.fetch_add(1);
        }
        queue.close();
        return true;
    });
    const ClosedAtReturn<int> closed{queue};
    int expected = 0;
    int mostHeld = 0;
    while (std::optional<int> item = queue.pop()) {
        ASSERT_EQ(*item, expected);
        ++expected;
        mostHeld = std::max(mostHeld, pushed.load() - expected);
    }
    ASSERT_EQ(producer.wait_for(kHang), std::future_status::ready);
    EXPECT_TRUE(producer.get());
    EXPECT_EQ(expected, kItems);
    EXPECT_LE(mostHeld, static_cast<int>(shape.capacity));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoundedQueueShape,
                         testing::Values(Shape{1, 1}, Shape{12, 1}, Shape{12, 4}, Shape{32, 8},
                                         Shape{4, 4}, Shape{3, 9}));

// A batch that is there wakes the consumer, and a producer on a full queue is woken once it
// has drained to the low mark, with the consumer then waiting for more. The producer closes the
// queue when done, as every producer must: the consumer may have taken all but the last few
// items, fewer than a batch, which then wake it only with the close.
TEST(BoundedQueueTest, BatchesWakeBothSides) {
    BoundedQueue<int> queue(8, 4);
    auto consumer = std::async(std::launch::async, [&] {
        int sum = 0;
        while (std::optional<int> item = queue.pop()) {
            sum += *item;
        }
        return sum;
    });
    auto producer = std::async(std::launch::async, [&] {
        for (int item = 1; item <= 12; ++item) {
            queue.push(item);
        }
        queue.close();
    });
    const ClosedAtReturn<int> closed{queue};
    ASSERT_EQ(producer.wait_for(kHang), std::future_status::ready);
    ASSERT_EQ(consumer.wait_for(kHang), std::future_status::ready);
    EXPECT_EQ(consumer.get(), 78);
}

TEST(BoundedQueueTest, CloseHandsOverTheLastPartialBatch) {
    BoundedQueue<int> queue(8, 4);
    auto consumer = std::async(std::launch::async, [&] {
        std::vector<int> items;
        while (std::optional<int> item = queue.pop()) {
            items.push_back(*item);
        }
        return items;
    });
    queue.push(1);
    queue.push(2);
    queue.close();
    ASSERT_EQ(consumer.wait_for(kHang), std::future_status::ready);
    EXPECT_EQ(consumer.get(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(queue.push(3));
}

TEST(BoundedQueueTest, AbandonReleasesABlockedProducerAndWhatWasQueued) {
    BoundedQueue<std::shared_ptr<int>> queue(2, 2);
    auto held = std::make_shared<int>(7);
    queue.push(held);
    queue.push(held);
    auto producer = std::async(std::launch::async, [&] { return queue.push(held); });
    EXPECT_EQ(producer.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    queue.abandon();
    ASSERT_EQ(producer.wait_for(kHang), std::future_status::ready);
    EXPECT_FALSE(producer.get());
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(queue.pop().has_value());
}

} // namespace
} // namespace veltrano::platform::engine
