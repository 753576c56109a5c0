// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/timing/FrameGrid.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/run/ExportSettings.h"

namespace {

using veltrano::platform::engine::evenPictureSide;
using veltrano::platform::engine::FrameGrid;
using veltrano::platform::engine::GridSpan;

// Feeds frame times to a FrameGrid and checks how many ticks each kept frame fills. A frame's
// length is known only once the next kept one is placed, so place hands back the span before it
// and finish closes the last one at the end time. The spans together have to cover the ticks from
// 0 on without a gap. The sides of pictures are checked separately, through evenPictureSide.
struct GridCase {
    const char *name;
    std::vector<std::int64_t> frameTimes; // microseconds
    std::int64_t endTime;
    std::vector<std::int64_t> shownTicks; // per kept frame, how many ticks it fills
};

class FrameGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(FrameGridTest, PlacesFramesOnTicks) {
    FrameGrid grid(AVRational{10, 1}); // a tick every 100 ms
    std::vector<std::int64_t> shown;
    std::int64_t nextTick = 0;
    const auto take = [&](const GridSpan &span) {
        EXPECT_EQ(span.firstTick, nextTick); // no tick left out, none twice
        nextTick = span.firstTick + span.tickCount;
        shown.push_back(span.tickCount);
    };
    for (std::int64_t time : GetParam().frameTimes) {
        std::optional<GridSpan> previous;
        // False means the frame was dropped: 120000 rounds to tick 1, which 100000 already holds.
        // The first frame has no span before it to take.
        if (grid.place(time, previous) && previous) {
            take(*previous);
        }
    }
    if (const auto last = grid.finish(GetParam().endTime)) {
        take(*last);
    }
    EXPECT_EQ(shown, GetParam().shownTicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameGridTest,
    testing::Values(
        GridCase{"Constant", {0, 100000, 200000}, 300000, {1, 1, 1}},
        GridCase{"GapRepeatsTheEarlierFrame", {0, 100000, 400000}, 500000, {1, 3, 1}},
        GridCase{"SecondFrameInOneTickIsDropped", {0, 100000, 120000, 200000}, 300000, {1, 1, 1}},
        GridCase{"LateStartFillsFromTickZero", {250000, 300000}, 400000, {3, 1}},
        GridCase{"LastFrameHoldsToTheEnd", {0, 100000}, 600000, {1, 5}},
        GridCase{"RoundsToTheNearestTick", {0, 149000, 151000}, 300000, {1, 1, 1}}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(EvenPictureSideTest, RoundsToTheNearestEvenSideOfAtLeastTwo) {
    struct Case {
        Fixed side;
        int even;
    };
    // The sides are 16.16 fixed point: 0x00578000 is 87.5 and gives 88, 0x003AAAAB is about 58.67
    // and gives 58. Odd whole sides go up, 175 to 176 and 3 to 4; half a pixel still gives 2, but
    // 0 stays 0.
    for (const Case &c : {Case{0, 0}, Case{0x00578000, 88}, Case{0x00478000, 72},
                          Case{0x003AAAAB, 58}, Case{0x00AF0000, 176}, Case{0x00010000, 2},
                          Case{0x00008000, 2}, Case{0x00030000, 4}, Case{0x00588000, 88}}) {
        EXPECT_EQ(evenPictureSide(c.side), c.even) << std::hex << c.side;
    }
}

} // namespace
