// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PicturePool.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/picture/PictureConverter.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/mem.h>
}

namespace {

using veltrano::platform::engine::EngineError;
using veltrano::platform::engine::FramePtr;
using veltrano::platform::engine::makeFrame;
using veltrano::platform::engine::PictureConverter;
using veltrano::platform::engine::PicturePool;

// Every plane's lines aligned and long enough, the planes apart inside the one buffer, so a
// full write of each touches nothing of another.
TEST(PicturePoolTest, PicturesHaveTheirSizeAndAlignedPlanesInTheirBuffer) {
    const auto alignment = static_cast<std::intptr_t>(av_cpu_max_align());
    for (const auto &[width, height] :
         {std::pair{960, 540}, std::pair{88, 72}, std::pair{2, 2}, std::pair{175, 143}}) {
        PicturePool pool(width, height);
        EngineError error;
        FramePtr picture = pool.picture(error);
        ASSERT_TRUE(picture) << error.reason;
        EXPECT_EQ(picture->width, width);
        EXPECT_EQ(picture->height, height);
        EXPECT_EQ(picture->format, AV_PIX_FMT_YUV420P);
        EXPECT_EQ(picture->color_range, AVCOL_RANGE_MPEG);
        EXPECT_TRUE(av_frame_is_writable(picture.get()));
        const std::uint8_t *bufferEnd = picture->buf[0]->data + picture->buf[0]->size;
        for (int plane = 0; plane < 3; ++plane) {
            const int planeWidth = plane == 0 ? width : (width + 1) / 2;
            const int planeHeight = plane == 0 ? height : (height + 1) / 2;
            const std::uint8_t *data = picture->data[plane];
            EXPECT_EQ(reinterpret_cast<std::intptr_t>(data) % alignment, 0) << plane;
            EXPECT_EQ(picture->linesize[plane] % alignment, 0) << plane;
            EXPECT_GE(picture->linesize[plane], planeWidth) << plane;
            const std::uint8_t *planeEnd =
                data + static_cast<std::ptrdiff_t>(planeHeight) * picture->linesize[plane];
            EXPECT_LE(planeEnd, plane < 2 ? picture->data[plane + 1] : bufferEnd)
                << width << "x" << height << ", plane " << plane;
        }
        EXPECT_EQ(picture->data[3], nullptr);
    }
}

// Over many pictures, as many held at once as an export's queues hold, the buffers are those
// of the first round, whichever thread drops them.
TEST(PicturePoolTest, BuffersAreUsedAgainOnceDropped) {
    constexpr int kHeld = 6;
    PicturePool pool(320, 240);
    std::vector<FramePtr> held;
    for (int round = 0; round < 50; ++round) {
        for (int picture = 0; picture < kHeld; ++picture) {
            EngineError error;
            held.push_back(pool.picture(error));
            ASSERT_TRUE(held.back()) << error.reason;
        }
        std::thread([&held] { held.clear(); }).join();
    }
    EXPECT_EQ(pool.buffersMade(), static_cast<std::size_t>(kHeld));
}

TEST(PicturePoolTest, PicturesOutliveThePool) {
    auto pool = std::make_unique<PicturePool>(64, 48);
    EngineError error;
    FramePtr picture = pool->picture(error);
    ASSERT_TRUE(picture) << error.reason;
    pool.reset();
    std::fill_n(picture->data[0], picture->linesize[0] * 48, 200);
    EXPECT_EQ(picture->data[0][picture->linesize[0] * 47 + 63], 200);
    picture.reset(); // gives its buffer back to the pool that is gone: freed, not kept
}

// Out of memory for a picture, whichever maker asks for it: the pool's own, halving, the scaler.
TEST(PicturePoolTest, AllocationFailuresReachTheCallerAsMemFull) {
    struct Restore {
        ~Restore() { av_max_alloc(INT_MAX); }
    } restore;
    FramePtr source = makeFrame();
    source->width = 1920;
    source->height = 1080;
    source->format = AV_PIX_FMT_YUV420P;
    ASSERT_GE(av_frame_get_buffer(source.get(), 0), 0);
    PicturePool pool(1920, 1080);
    PictureConverter halving(960, 540, 0, 1);
    PictureConverter scaling(640, 360, 0, 1);
    av_max_alloc(256 << 10); // below any of those pictures, above the scaler's tables

    EngineError error;
    EXPECT_FALSE(pool.picture(error));
    EXPECT_EQ(error.code, memFullErr);
    EXPECT_NE(error.reason.find("1920x1080"), std::string::npos) << error.reason;
    for (PictureConverter *converter : {&halving, &scaling}) {
        EngineError converted;
        EXPECT_FALSE(converter->convert(*source, converted));
        EXPECT_EQ(converted.code, memFullErr) << converted.reason;
    }
}

TEST(PicturePoolTest, SizesWithoutALayoutAreParameterErrors) {
    EngineError error;
    EXPECT_FALSE(PicturePool(0, 540).picture(error));
    EXPECT_EQ(error.code, paramErr);
}

} // namespace
