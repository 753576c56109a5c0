// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PictureRotation.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/picture/PicturePool.h"

namespace {

using veltrano::platform::engine::EngineError;
using veltrano::platform::engine::FramePtr;
using veltrano::platform::engine::PicturePool;
using veltrano::platform::engine::rotatePicture;

// Paints a source picture with a known pattern, turns it with rotatePicture and checks where each
// sample ended up. sampleAt serves twice, to paint and later to say what to expect, so no copy of
// the source is kept; turnedPosition gives the place to look with its own arithmetic. Source and
// target come from two pools, because a pool makes pictures of one size and a quarter turn swaps
// the sides.
struct RotationCase {
    int width;
    int height;
    int rotation;
};

std::string caseName(const testing::TestParamInfo<RotationCase> &info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
           std::to_string(info.param.rotation);
}

// Every sample different from its neighbours in every direction, and each plane its own.
std::uint8_t sampleAt(int plane, int row, int column) {
    // The cast keeps the low eight bits: plane 1, row 2, column 3 gives (262 + 87 + 71) ^ 6 = 418,
    // stored as 162.
    return static_cast<std::uint8_t>((row * 131 + column * 29 + plane * 71) ^ (row * column));
}

// Where source (row, column) is shown after a clockwise turn, in a plane of `width` x `height`.
struct Turned {
    int row;
    int column;
};
Turned turnedPosition(int rotation, int width, int height, int row, int column) {
    switch (rotation) {
    case 90:
        return {column, height - 1 - row};
    case 180:
        return {height - 1 - row, width - 1 - column};
    // 270 is the one other turn among the cases: in a 48x32 plane the sample at (0, 0) goes to row
    // 47, column 0, the bottom left of the 32x48 result.
    default:
        return {width - 1 - column, row};
    }
}

class PictureRotationTest : public testing::TestWithParam<RotationCase> {};

// Whole tiles, and sides whose planes leave rows and columns beside the tiles (the chroma of
// 36x20 is 18x10).
TEST_P(PictureRotationTest, EverySampleLandsWhereTheTurnShowsIt) {
    const RotationCase &test = GetParam();
    PicturePool sources(test.width, test.height);
    EngineError error;
    FramePtr source = sources.picture(error);
    ASSERT_TRUE(source) << error.reason;
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int row = 0; row < test.height >> shift; ++row) {
            for (int column = 0; column < test.width >> shift; ++column) {
                // Rows are linesize apart, which can be more than the plane's width.
                source->data[plane][row * source->linesize[plane] + column] =
                    sampleAt(plane, row, column);
            }
        }
    }
    const bool quarter = test.rotation != 180;
    PicturePool targets(quarter ? test.height : test.width, quarter ? test.width : test.height);
    FramePtr turned = rotatePicture(*source, test.rotation, targets, error);
    ASSERT_TRUE(turned) << error.reason;
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const int width = test.width >> shift;
        const int height = test.height >> shift;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const Turned at = turnedPosition(test.rotation, width, height, row, column);
                // The turn is one to one, so going through the whole source also covers the whole
                // target plane. ASSERT stops at the first wrong sample instead of reporting
                // thousands.
                ASSERT_EQ(turned->data[plane][at.row * turned->linesize[plane] + at.column],
                          sampleAt(plane, row, column))
                    << "plane " << plane << ", source row " << row << ", column " << column;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, PictureRotationTest,
                         testing::Values(RotationCase{48, 32, 90}, RotationCase{48, 32, 270},
                                         RotationCase{48, 32, 180}, RotationCase{36, 20, 90},
                                         RotationCase{36, 20, 270}, RotationCase{36, 20, 180},
                                         RotationCase{2, 2, 90}, RotationCase{540, 960, 90}),
                         caseName);

} // namespace
