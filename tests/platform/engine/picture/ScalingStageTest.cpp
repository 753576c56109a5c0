// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scaling thread between the video's reader and the calling thread: pictures pass in order
// at the output's size, and a failure or a stop on either side reaches the other.
#include "platform/engine/picture/ScalingStage.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace veltrano::platform::engine {
namespace {

// Runs a real ScalingStage on its own thread between two queues, with the test playing both
// neighbours: it pushes into decoded as the reader would and pops from scaled as the caller would.
// The reader's side finishes with an end item and a close, or with a close alone, and the tests
// then look at what came through. Waiting for the thread is bounded by this time, so a stage that
// never returns shows up as a failed check.
constexpr auto kHang = std::chrono::seconds(10);

SourceItem picture(std::int64_t tick, int format = AV_PIX_FMT_YUV420P) {
    SourceItem item;
    item.kind = SourceItem::Kind::Video;
    item.frame = makeFrame();
    item.frame->width = 176;
    item.frame->height = 144;
    item.frame->format = format;
    // Without a format the frame keeps its size but gets no buffer, which makes it the picture
    // that cannot be scaled. The checks inside are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    if (format != AV_PIX_FMT_NONE) {
        EXPECT_GE(av_frame_get_buffer(item.frame.get(), 0), 0);
        EXPECT_GE(av_frame_make_writable(item.frame.get()), 0);
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? 144 : 72;
            std::fill_n(item.frame->data[plane], item.frame->linesize[plane] * rows, 128);
        }
    }
    // The tick numbers the picture, so the order can be checked on the far side.
    item.span = {tick, 1};
    item.startTime = tick;
    return item;
}

SourceItem end() {
    return SourceItem{};
}

struct Stage {
    PictureConverter scaler{88, 72, 0, 1};
    SourceQueue decoded{32, 16};
    SourceQueue scaled{32, 16};
    // Declared last, so destroyed first: the destructor of a future from std::async waits for its
    // task, which still uses the scaler and both queues by reference.
    std::future<void> thread;

    void start() {
        // A deferred task would not run until someone waited for it, and wait_for would never
        // report it ready.
        thread =
            std::async(std::launch::async, [this] { ScalingStage(scaler, decoded, scaled).run(); });
    }
    bool stopped() { return thread.wait_for(kHang) == std::future_status::ready; }
};

TEST(ScalingStageTest, PassesPicturesOnInOrderAtTheOutputsSizeAndTheEnd) {
    Stage stage;
    stage.start();
    for (int tick = 0; tick < 40; ++tick) {
        ASSERT_TRUE(stage.decoded.push(picture(tick)));
    }
    stage.decoded.push(end());
    stage.decoded.close();
    // Nothing is popped before all 40 pictures and the end are pushed, so the queues and the stage
    // have to hold them between them.
    for (int tick = 0; tick < 40; ++tick) {
        std::optional<SourceItem> item = stage.scaled.pop();
        ASSERT_TRUE(item.has_value());
        ASSERT_EQ(item->kind, SourceItem::Kind::Video);
        EXPECT_EQ(item->span.firstTick, tick);
        EXPECT_EQ(item->frame->width, 88);
        EXPECT_EQ(item->frame->height, 72);
    }
    std::optional<SourceItem> last = stage.scaled.pop();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->kind, SourceItem::Kind::End);
    EXPECT_FALSE(last->error.failed());
    EXPECT_FALSE(stage.scaled.pop().has_value());
    EXPECT_TRUE(stage.stopped());
}

TEST(ScalingStageTest, APictureItCannotScaleEndsTheVideoWithTheReasonAndStopsTheReader) {
    Stage stage;
    stage.start();
    ASSERT_TRUE(stage.decoded.push(picture(0)));
    ASSERT_TRUE(stage.decoded.push(picture(1, AV_PIX_FMT_NONE)));
    stage.decoded.close(); // a partial batch is handed over when the reader ends
    std::optional<SourceItem> first = stage.scaled.pop();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, SourceItem::Kind::Video);
    // The failure takes the place of picture 1: the item is an End that carries the error, after
    // the picture that could still be scaled.
    std::optional<SourceItem> failure = stage.scaled.pop();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, SourceItem::Kind::End);
    EXPECT_TRUE(failure->error.failed());
    EXPECT_NE(failure->error.reason.find("sws_"), std::string::npos) << failure->error.reason;
    EXPECT_TRUE(stage.stopped());
}

TEST(ScalingStageTest, ACallerThatStopsStopsTheReaderToo) {
    Stage stage;
    // Abandoned before the thread starts, so the stage meets a caller that is already gone,
    // whatever the timing of the threads.
    stage.scaled.abandon();
    stage.start();
    ASSERT_TRUE(stage.decoded.push(picture(0)));
    stage.decoded.push(end()); // wakes the stage: a batch need not be full at the end
    stage.decoded.close();
    ASSERT_TRUE(stage.stopped());
    EXPECT_FALSE(stage.decoded.push(picture(1)));
}

} // namespace
} // namespace veltrano::platform::engine
