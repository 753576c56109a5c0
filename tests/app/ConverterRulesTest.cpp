// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Table tests of the converter's pure rules: quotes, output size, output name, progress position.
#include "app/ConverterRules.h"

#include <gtest/gtest.h>

namespace {

TEST(StripPathQuotes, RemovesAtMostOneQuoteAtEachEndLastFirst) {
    const struct {
        const char *commandLine;
        const char *path;
    } cases[] = {
        {R"("/clips/my clip.3gp")", "/clips/my clip.3gp"},     // a dropped path with a blank
        {R"(/clips/a.3gp")", "/clips/a.3gp"},                  // closing quote only
        {R"("/clips/a.3gp)", "/clips/a.3gp"},                  // opening quote only
        {R"("/clips/a.3gp" )", "/clips/a.3gp\" "},             // the blank keeps the closing quote
        {R"("/a b.3gp" "/c d.3gp")", "/a b.3gp\" \"/c d.3gp"}, // two dropped files stay one path
        {R"("")", ""},
        {R"(")", ""},
        {R"(""")", "\""},
        {"", ""},
        {" /clips/a.3gp ", " /clips/a.3gp "}, // blanks are not trimmed
        {"/クリップ/動画.3gp", "/クリップ/動画.3gp"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripPathQuotes(c.commandLine), c.path)
            << "command line [" << c.commandLine << "]";
}

TEST(ComputeExportSize, FollowsTheModeWithFractionsKept) {
    // The fields (121 x 89) differ from every source size, the sides from each other, and a
    // third of 320 and of 230 is one bit smaller as the reciprocal times the side than as the side
    // divided by three: a wrong mode, swapped sides or another way of dividing all show.
    const struct {
        int mode;
        int sourceWidth, sourceHeight;
        double width, height;
    } cases[] = {
        {0, 320, 230, 121, 89},
        {1, 320, 230, 320, 230},
        {2, 320, 230, 160, 115},
        {3, 320, 230, 106.66666666666666, 76.66666666666666},
        {4, 320, 230, 80, 57.5},
        {5, 320, 230, 121, 89}, // the fields, which the list's handler sets to 176 x 144
        {6, 320, 230, 121, 89}, // the fields, which the list's handler sets to 128 x 96
        {7, 320, 230, 640, 460},
        {2, 175, 143, 87.5, 71.5},
        {4, 175, 143, 43.75, 35.75},
        {7, 175, 143, 350, 286},
        {1, 0, 0, 0, 0}, // sound only: an empty picture
        {3, 0, 0, 0, 0},
        {7, 0, 0, 0, 0},
        {0, 0, 0, 121, 89},
        {8, 320, 230, 320, 230},  // outside the list: the source's own size
        {-1, 320, 230, 320, 230}, // no selection in the list
        {1000, 175, 143, 175, 143},
    };
    for (const auto &c : cases) {
        const ExportSize size = ComputeExportSize(c.mode, c.sourceWidth, c.sourceHeight, 121, 89);
        EXPECT_EQ(size.width, c.width) << "mode " << c.mode << " width " << c.sourceWidth;
        EXPECT_EQ(size.height, c.height) << "mode " << c.mode << " height " << c.sourceHeight;
    }
}

TEST(NormalizeSizeMode, KeepsTheListsEntriesAndMakesOthersSameSize) {
    for (int mode = 0; mode < kSizeModeCount; ++mode)
        EXPECT_EQ(NormalizeSizeMode(mode), mode);
    for (int mode : {-5, -1, 8, 99})
        EXPECT_EQ(NormalizeSizeMode(mode), kSizeModeSame) << mode;
}

TEST(MakeOutputPath, AppendsTheExtensionToTheWholeName) {
    EXPECT_EQ(MakeOutputPath("/clips/a.3gp", 0), "/clips/a.3gp.AVI");
    EXPECT_EQ(MakeOutputPath("/clips/a.3gp", 1), "/clips/a.3gp.mov");
    EXPECT_EQ(MakeOutputPath("/clips/clip", 0), "/clips/clip.AVI");
    EXPECT_EQ(MakeOutputPath("/clips/a b.mp4", 2), "/clips/a b.mp4.mov");
    EXPECT_EQ(MakeOutputPath("", 0), ".AVI");
}

TEST(ProgressPositionFromFraction, MapsFractionsOntoTenToHundred) {
    const struct {
        double fraction;
        int position;
    } cases[] = {
        {0.0, 10},  {0.05, 10}, {0.06, 11}, {0.5, 53}, {0.99, 99},
        {1.0, 100}, {2.0, 100}, {-1.0, 10}, {0.1, 15}, // 14.5 rounds up
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProgressPositionFromFraction(c.fraction), c.position) << c.fraction;
}

} // namespace
