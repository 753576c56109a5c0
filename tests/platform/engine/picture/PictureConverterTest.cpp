// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PictureConverter.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using veltrano::platform::engine::EngineError;
using veltrano::platform::engine::FramePtr;
using veltrano::platform::engine::makeFrame;
using veltrano::platform::engine::PictureConverter;

// Checks that the converter turns 4:2:0 pictures of either luma range into the video range, with
// and without scaling. Each case describes a source made of a dark and a bright half; the
// converter's output is then sampled once in each half and compared with the expected levels. A
// second test does the same for the chroma planes, whose range differs from luma's. A tolerance of
// one level leaves room for rounding.
struct RangeCase {
    const char *name;
    AVPixelFormat format;
    AVColorRange range;
    int outputWidth;
    int outputHeight;
    int black; // luma of the source's darkest and brightest value in the output
    int white;
};

class PictureRangeTest : public testing::TestWithParam<RangeCase> {};

// Left half the darkest luma the range allows, right half the brightest.
FramePtr halves(AVPixelFormat format, AVColorRange range, int low, int high) {
    FramePtr picture = makeFrame();
    picture->width = 64;
    picture->height = 48;
    picture->format = format;
    picture->color_range = range;
    // Width, height and format must be set before this call, which sizes the planes from them.
    EXPECT_GE(av_frame_get_buffer(picture.get(), 0), 0);
    for (int y = 0; y < 48; ++y) {
        // Rows are linesize bytes apart, which may be more than the 64 samples they hold.
        std::fill_n(picture->data[0] + y * picture->linesize[0], 32, low);
        std::fill_n(picture->data[0] + y * picture->linesize[0] + 32, 32, high);
    }
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < 24; ++y) {
            // 128 is neutral chroma, so only luma varies; a 64 x 48 picture has chroma planes of
            // 32 x 24.
            std::fill_n(picture->data[plane] + y * picture->linesize[plane], 32, 128);
        }
    }
    return picture;
}

TEST_P(PictureRangeTest, OutputIsInTheVideoRange) {
    const RangeCase &test = GetParam();
    // Either the range mark or the J format makes a source full range. JpegFormatHalfSize leaves
    // the range unspecified, so there the format alone decides.
    const bool full = test.range == AVCOL_RANGE_JPEG || test.format == AV_PIX_FMT_YUVJ420P;
    FramePtr source = halves(test.format, test.range, full ? 0 : 16, full ? 255 : 235);
    PictureConverter converter(test.outputWidth, test.outputHeight, 0, 1);
    EngineError error;
    FramePtr output = converter.convert(*source, error);
    ASSERT_TRUE(output) << error.reason;
    EXPECT_EQ(output->format, AV_PIX_FMT_YUV420P);
    const int row = output->height / 2;
    // One eighth and seven eighths of the width lie far from the middle, where scaling blends the
    // halves: columns 4 and 28 of 32, with the edge at 16.
    EXPECT_NEAR(output->data[0][row * output->linesize[0] + output->width / 8], test.black, 1);
    EXPECT_NEAR(output->data[0][row * output->linesize[0] + output->width * 7 / 8], test.white, 1);
}

// Chroma has a range of its own (16-240 around 128): its extremes map there, not onto luma's.
TEST(PictureChromaRangeTest, FullRangeExtremesGoToTheChromaRange) {
    for (const AVPixelFormat format : {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P}) {
        FramePtr source = halves(format, AVCOL_RANGE_JPEG, 0, 255);
        for (int y = 0; y < 24; ++y) {
            // Each chroma plane gets one extreme in one half and stays at 128 in the other, so a
            // shifted neutral level shows too.
            std::fill_n(source->data[1] + y * source->linesize[1], 16, 0);
            std::fill_n(source->data[2] + y * source->linesize[2] + 16, 16, 255);
        }
        PictureConverter converter(32, 24, 0, 1);
        EngineError error;
        FramePtr output = converter.convert(*source, error);
        ASSERT_TRUE(output) << error.reason;
        SCOPED_TRACE(format == AV_PIX_FMT_YUVJ420P ? "a full-range format" : "marked full range");
        const int row = 6;
        // 0 maps to 128 - 128 * 224 / 255, about 16, and 255 to 128 + 127 * 224 / 255, about 240.
        // Luma's scale would give 235 for 255 and 126 for 128, both outside the tolerance.
        EXPECT_NEAR(output->data[1][row * output->linesize[1] + 2], 16, 1);
        EXPECT_NEAR(output->data[1][row * output->linesize[1] + 13], 128, 1);
        EXPECT_NEAR(output->data[2][row * output->linesize[2] + 2], 128, 1);
        EXPECT_NEAR(output->data[2][row * output->linesize[2] + 13], 240, 1);
        EXPECT_NE(output->color_range, AVCOL_RANGE_JPEG);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PictureRangeTest,
    testing::Values(
        RangeCase{"VideoRangeSameSize", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 64, 48, 16, 235},
        RangeCase{"VideoRangeHalfSize", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 32, 24, 16, 235},
        RangeCase{"FullRangeSameSize", AV_PIX_FMT_YUV420P, AVCOL_RANGE_JPEG, 64, 48, 16, 235},
        RangeCase{"FullRangeHalfSize", AV_PIX_FMT_YUV420P, AVCOL_RANGE_JPEG, 32, 24, 16, 235},
        RangeCase{"JpegFormatHalfSize", AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_UNSPECIFIED, 32, 24, 16,
                  235}),
    [](const testing::TestParamInfo<RangeCase> &rangeCase) {
        return std::string(rangeCase.param.name);
    });

} // namespace
