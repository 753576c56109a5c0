// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PictureHalving.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/engine/picture/PictureConverter.h"
#include "platform/engine/picture/PictureRotation.h"

namespace {

using veltrano::platform::engine::EngineError;
using veltrano::platform::engine::FramePtr;
using veltrano::platform::engine::halvePicture;
using veltrano::platform::engine::halves;
using veltrano::platform::engine::halvesInAnyRange;
using veltrano::platform::engine::makeFrame;
using veltrano::platform::engine::PictureConverter;
using veltrano::platform::engine::PicturePool;
using veltrano::platform::engine::rotatePicture;
using veltrano::platform::engine::ScalerPtr;

// A picture that is hard to scale alike: a gradient, hard-edged boxes at the borders and in the
// middle, and noise, different in each plane, within the video range (swscale clips what its
// first pass overshoots past 255, which would differ). `shift` moves its first sample off the
// buffer's alignment. Of ten-bit samples, the noise reaches into the two bits below eight.
FramePtr scene(int width, int height, int shift, AVPixelFormat format = AV_PIX_FMT_YUV420P) {
    const bool tenBit = format == AV_PIX_FMT_YUV420P10;
    const int bytes = tenBit ? 2 : 1;
    FramePtr buffer = makeFrame();
    // The buffer is wider by shift, so that a row of the full width still fits once its start has
    // moved.
    buffer->width = width + shift;
    buffer->height = height;
    buffer->format = format;
    EXPECT_GE(av_frame_get_buffer(buffer.get(), 0), 0);
    FramePtr picture = makeFrame();
    // The reference shares the samples and keeps them alive after buffer goes out of scope. Its
    // width and data pointers are its own, so changing them leaves buffer as it is.
    av_frame_ref(picture.get(), buffer.get());
    picture->width = width;
    // A fixed seed gives the same scene on every run, which the limits on the differences rely on.
    unsigned noise = 12345;
    for (int plane = 0; plane < 3; ++plane) {
        const int sub = plane == 0 ? 0 : 1;
        // Chroma moves by half as many samples: a shift of 6 is 6 bytes in luma and 3 in chroma,
        // or 12 and 6 with ten-bit samples.
        picture->data[plane] += (shift >> sub) * bytes;
        for (int y = 0; y < height >> sub; ++y) {
            std::uint8_t *row = picture->data[plane] + y * picture->linesize[plane];
            for (int x = 0; x < width >> sub; ++x) {
                // The unsigned product wraps around by definition. The noise is taken from the
                // upper bits, since the low bits of such a generator repeat after a few steps.
                noise = noise * 1103515245U + 12345U;
                const bool box = (x / 5 + y / 3 + plane) % 4 == 0 || x == 0 || y == 0;
                // The gradient gives 0 to 199, a box adds 50 and the noise -30 to 30, so the sum
                // runs from -30 to 279 and needs the clamp.
                const int value = (x * 3 + y * 2) % 200 + (box ? 50 : 0) +
                                  static_cast<int>((noise >> 16) % 61) - 30;
                const int level = std::clamp(value, 16, 235);
                if (tenBit) {
                    // The top two bits of the noise, 0 to 3, fill the places below the eight-bit
                    // level: 16 becomes 64 to 67, and 235 becomes 940 to 943.
                    reinterpret_cast<std::uint16_t *>(row)[x] =
                        static_cast<std::uint16_t>(4 * level + static_cast<int>(noise >> 30));
                } else {
                    row[x] = static_cast<std::uint8_t>(level);
                }
            }
        }
    }
    return picture;
}

// The reference for the halving tests: swscale's bicubic filter at half size, with eight-bit
// output whatever the source's depth. The target frame starts empty, and sws_scale_frame allocates
// its planes.
FramePtr bicubicHalf(const AVFrame &picture) {
    ScalerPtr scaler(sws_getContext(picture.width, picture.height,
                                    static_cast<AVPixelFormat>(picture.format), picture.width / 2,
                                    picture.height / 2, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                    nullptr, nullptr));
    FramePtr half = makeFrame();
    EXPECT_GE(sws_scale_frame(scaler.get(), half.get(), &picture), 0);
    return half;
}

// The sizes are the source's before any turning; shift is passed to scene(), and rotation is in
// degrees. The format comes last with a default, so the eight-bit cases can leave it out.
struct HalvingCase {
    const char *name;
    int width; // of the source
    int height;
    int shift;
    int rotation;
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
};

class PictureHalvingTest : public testing::TestWithParam<HalvingCase> {};

// Within 2 of swscale's bicubic everywhere, edges included, and 0.25 on average: the same
// filter in fewer bits. From ten bits within 3 and 0.55: both dither them into eight, each by a
// pattern of its own.
TEST_P(PictureHalvingTest, MatchesTheBicubicScalerInEveryPlane) {
    const HalvingCase &test = GetParam();
    FramePtr source = scene(test.width, test.height, test.shift, test.format);
    // Makes sure the case qualifies for halving. Otherwise the converter could fall back to the
    // scaler, and the test would compare swscale with itself.
    ASSERT_TRUE(halvesInAnyRange(*source, test.width / 2, test.height / 2));
    // A quarter turn swaps the sides: 144 x 176 turned by 90 halves to 72 x 88 and comes out as 88
    // x 72.
    const int outputWidth = test.rotation % 180 == 0 ? test.width / 2 : test.height / 2;
    const int outputHeight = test.rotation % 180 == 0 ? test.height / 2 : test.width / 2;
    PictureConverter converter(outputWidth, outputHeight, test.rotation, 1);
    EngineError error;
    FramePtr halved = converter.convert(*source, error);
    ASSERT_TRUE(halved) << error.reason;
    FramePtr expected = bicubicHalf(*source);
    if (test.rotation != 0) {
        // The reference is scaled upright and turned afterwards to match the converter's layout.
        // It outlives this pool, so a picture must stay valid after the pool it came from is gone.
        PicturePool turned(outputWidth, outputHeight);
        expected = rotatePicture(*expected, test.rotation, turned, error);
    }
    ASSERT_EQ(halved->width, expected->width);
    ASSERT_EQ(halved->height, expected->height);
    for (int plane = 0; plane < 3; ++plane) {
        const int sub = plane == 0 ? 0 : 1;
        // Counted for each plane by itself: luma has four times the samples of a chroma plane and
        // would hide its errors in a common average.
        long total = 0;
        int largest = 0;
        for (int y = 0; y < halved->height >> sub; ++y) {
            for (int x = 0; x < halved->width >> sub; ++x) {
                const int difference =
                    std::abs(halved->data[plane][y * halved->linesize[plane] + x] -
                             expected->data[plane][y * expected->linesize[plane] + x]);
                total += difference;
                largest = std::max(largest, difference);
            }
        }
        const double samples =
            static_cast<double>((halved->width >> sub) * (halved->height >> sub));
        const bool tenBit = test.format == AV_PIX_FMT_YUV420P10;
        EXPECT_LE(largest, tenBit ? 3 : 2) << "plane " << plane;
        EXPECT_LE(static_cast<double>(total) / samples, tenBit ? 0.55 : 0.25) << "plane " << plane;
    }
}

// OddRowLength halves to rows of 934 luma and 467 chroma samples; in steps of 16, for example, 6
// and 3 samples would be left over at the end. Its 18 output rows also give an odd number of
// chroma rows, 9.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureHalvingTest,
    testing::Values(HalvingCase{"FullHd", 1920, 1080, 0, 0},
                    HalvingCase{"PhoneQcif", 176, 144, 0, 0},
                    HalvingCase{"PortraitTurned", 144, 176, 0, 90},
                    HalvingCase{"TurnedUpsideDown", 176, 144, 0, 180},
                    // Rows no multiple of a vector, starting off the alignment.
                    HalvingCase{"OddRowLength", 1868, 36, 6, 270},
                    // Ten-bit samples (HEVC Main 10), into eight bits.
                    HalvingCase{"FullHdTenBit", 1920, 1080, 0, 0, AV_PIX_FMT_YUV420P10},
                    HalvingCase{"OddRowLengthTenBit", 1868, 36, 6, 270, AV_PIX_FMT_YUV420P10}),
    [](const testing::TestParamInfo<HalvingCase> &halvingCase) {
        return std::string(halvingCase.param.name);
    });

// A ten-bit level between two eight-bit ones comes out as a mix of both that keeps it on
// average, as the eye sees a smooth gradient, not as bands of the nearer one.
TEST(PictureHalvingTest, TenBitLevelsBetweenEightBitOnesAreDitheredToTheirMean) {
    constexpr int kWidth = 96;
    constexpr int kHeight = 64;
    // The samples are 400 to 403 in ten bits, which is 100, 100.25, 100.5 and 100.75 in eight.
    for (const int quarter : {0, 1, 2, 3}) {
        SCOPED_TRACE("a level and " + std::to_string(quarter) + " quarters");
        FramePtr flat = makeFrame();
        flat->width = kWidth;
        flat->height = kHeight;
        flat->format = AV_PIX_FMT_YUV420P10;
        ASSERT_GE(av_frame_get_buffer(flat.get(), 0), 0);
        for (int plane = 0; plane < 3; ++plane) {
            const int sub = plane == 0 ? 0 : 1;
            for (int y = 0; y < kHeight >> sub; ++y) {
                auto *row = reinterpret_cast<std::uint16_t *>(flat->data[plane] +
                                                              y * flat->linesize[plane]);
                std::fill_n(row, kWidth >> sub, static_cast<std::uint16_t>(4 * 100 + quarter));
            }
        }
        PicturePool pool(kWidth / 2, kHeight / 2);
        EngineError error;
        FramePtr half = halvePicture(*flat, pool, error);
        ASSERT_TRUE(half) << error.reason;
        long total = 0;
        for (int y = 0; y < kHeight / 2; ++y) {
            for (int x = 0; x < kWidth / 2; ++x) {
                const int sample = half->data[0][y * half->linesize[0] + x];
                // Only the two neighbouring levels may appear. Together with the mean below, this
                // fixes how many there are of each: for one quarter, about 384 of the 1536 samples
                // must be 101.
                ASSERT_TRUE(sample == 100 || sample == 101) << sample << " at " << x << ", " << y;
                total += sample;
            }
        }
        // Within the filter's fixed-point rounding (its products' high halves: 2 64ths here).
        EXPECT_NEAR(static_cast<double>(total) / (kWidth / 2 * kHeight / 2), 100 + quarter / 4.0,
                    0.04);
    }
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

// Over every plane of two pictures of the same size.
Difference difference(const AVFrame &one, const AVFrame &other) {
    // Loops over the size of the first picture and reads eight-bit samples, so callers must
    // compare sizes first. The mean is over all samples together, which gives luma two thirds of
    // the weight.
    Difference result;
    long total = 0;
    long samples = 0;
    for (int plane = 0; plane < 3; ++plane) {
        const int sub = plane == 0 ? 0 : 1;
        for (int y = 0; y < one.height >> sub; ++y) {
            for (int x = 0; x < one.width >> sub; ++x) {
                const int apart = std::abs(one.data[plane][y * one.linesize[plane] + x] -
                                           other.data[plane][y * other.linesize[plane] + x]);
                total += apart;
                result.largest = std::max(result.largest, apart);
                ++samples;
            }
        }
    }
    result.mean = static_cast<double>(total) / static_cast<double>(samples);
    return result;
}

// A quarter of each side is two halvings, turned upright after them, and stays close to
// swscale's bicubic at that ratio (0.4 to 0.5 levels apart on average on this scene).
TEST(PictureHalvingTest, QuartersAreHalvedTwice) {
    // 1864 x 72 comes down to 466 x 18, whose chroma is 233 x 9, so odd rows and columns are
    // covered after the second halving.
    for (const auto &[width, height, rotation] :
         {std::tuple{1920, 1080, 0}, std::tuple{176, 144, 90}, std::tuple{1864, 72, 180}}) {
        FramePtr source = scene(width, height, 0);
        const bool quarterTurn = rotation % 180 != 0;
        // The converter is given the size after turning: 176 x 144 turned by 90 becomes 36 x 44.
        const int outputWidth = (quarterTurn ? height : width) / 4;
        const int outputHeight = (quarterTurn ? width : height) / 4;
        PictureConverter converter(outputWidth, outputHeight, rotation, 1);
        EngineError error;
        FramePtr quarter = converter.convert(*source, error);
        ASSERT_TRUE(quarter) << error.reason;
        // Inside this loop the name hides the function halves().
        PicturePool halves(width / 2, height / 2);
        PicturePool quarters(width / 4, height / 4);
        // The inner result is a temporary that lives until the end of this statement, long enough
        // for the second halving to read it.
        FramePtr expected = halvePicture(*halvePicture(*source, halves, error), quarters, error);
        ASSERT_TRUE(expected) << error.reason;
        ScalerPtr scaler(sws_getContext(width, height, AV_PIX_FMT_YUV420P, width / 4, height / 4,
                                        AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                        nullptr));
        FramePtr bicubic = makeFrame();
        ASSERT_GE(sws_scale_frame(scaler.get(), bicubic.get(), source.get()), 0);
        // Has to come before the turn below, because the bicubic picture is still in the source's
        // orientation.
        const Difference fromBicubic = difference(*expected, *bicubic);
        EXPECT_LE(fromBicubic.mean, 0.75) << width << " x " << height << ": " << fromBicubic.mean;
        if (rotation != 0) {
            PicturePool turned(outputWidth, outputHeight);
            expected = rotatePicture(*expected, rotation, turned, error);
        }
        ASSERT_EQ(quarter->width, expected->width);
        ASSERT_EQ(quarter->height, expected->height);
        // No tolerance here: the converter must give the very samples of two halvings followed by
        // the turn, so even a different order of rounding would show.
        EXPECT_EQ(difference(*quarter, *expected).largest, 0) << width << " x " << height;
    }
}

// Smaller than the filter's reach (swscale narrows its filter there): the edges repeat, so an
// even picture stays even, whatever lies beyond its samples in memory.
TEST(PictureHalvingTest, PicturesNarrowerThanTheFilterKeepTheirLevels) {
    // A different level for each plane, so that samples taken from the wrong plane are noticed.
    constexpr int kLevels[3] = {100, 60, 200};
    // Small in both directions, then only in height, then only in width. The chroma of a 4 x 4
    // picture is 2 x 2 and halves to a single sample.
    for (const auto &[width, height] : {std::pair{4, 4}, std::pair{212, 4}, std::pair{4, 60}}) {
        // The picture is a window into a larger noisy scene, so a filter that reads past the
        // window picks up other levels instead of matching ones.
        FramePtr buffer = scene(width + 8, height + 8, 0);
        FramePtr picture = makeFrame();
        av_frame_ref(picture.get(), buffer.get());
        picture->width = width;
        picture->height = height;
        for (int plane = 0; plane < 3; ++plane) {
            const int sub = plane == 0 ? 0 : 1;
            // Moves the window two rows down in every plane and four luma or two chroma samples to
            // the right, which leaves noise on all four sides.
            picture->data[plane] += 2 * picture->linesize[plane] + (4 >> sub);
            for (int y = 0; y < height >> sub; ++y) {
                std::fill_n(picture->data[plane] + y * picture->linesize[plane], width >> sub,
                            kLevels[plane]);
            }
        }
        PicturePool pool(width / 2, height / 2);
        EngineError error;
        FramePtr half = halvePicture(*picture, pool, error);
        ASSERT_TRUE(half) << error.reason;
        for (int plane = 0; plane < 3; ++plane) {
            const int sub = plane == 0 ? 0 : 1;
            for (int y = 0; y < half->height >> sub; ++y) {
                for (int x = 0; x < half->width >> sub; ++x) {
                    ASSERT_EQ(half->data[plane][y * half->linesize[plane] + x], kLevels[plane])
                        << width << " x " << height << ", plane " << plane << " at " << x << ", "
                        << y;
                }
            }
        }
    }
}

TEST(PictureHalvingTest, TakesOnlyExactHalvesOfVideoRangePlanarPictures) {
    FramePtr picture = scene(64, 48, 0);
    // scene() sets no color range, so this also shows that an unspecified range counts as video
    // range.
    EXPECT_TRUE(halves(*picture, 32, 24));
    EXPECT_FALSE(halves(*picture, 32, 22)) << "not exactly half";
    // Half of 62 is 31, and a chroma plane 31 samples wide has no exact half.
    EXPECT_FALSE(halves(*scene(62, 48, 0), 31, 24)) << "an odd side";
    picture->color_range = AVCOL_RANGE_JPEG;
    EXPECT_FALSE(halves(*picture, 32, 24)) << "full range: the scaler maps it";
    // The range goes back to unspecified, so that the next refusal is due to the format alone.
    // From here on only the frame's description changes, not its samples.
    picture->color_range = AVCOL_RANGE_UNSPECIFIED;
    picture->format = AV_PIX_FMT_YUVJ420P;
    EXPECT_FALSE(halves(*picture, 32, 24)) << "a full-range format";
    picture->format = AV_PIX_FMT_NV12;
    EXPECT_FALSE(halves(*picture, 32, 24)) << "another layout";
}

} // namespace
