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
    const struct {
        int mode;
        int sourceWidth, sourceHeight;
        double width, height;
    } cases[] = {
        {0, 176, 144, 120, 90}, // the fields
        {1, 176, 144, 176, 144},
        {2, 176, 144, 88, 72},
        {3, 176, 144, 176.0 * (1.0 / 3.0), 48},
        {4, 176, 144, 44, 36},
        {5, 176, 144, 120, 90}, // the fields, which the list's handler sets to 176 x 144
        {6, 176, 144, 120, 90},
        {7, 176, 144, 352, 288},
        {2, 175, 143, 87.5, 71.5},
        {1, 0, 0, 0, 0}, // sound only: an empty picture
        {7, 0, 0, 0, 0},
        {0, 0, 0, 120, 90},
        {8, 176, 144, 176, 144},  // outside the list: the source's own size
        {-1, 176, 144, 176, 144}, // no selection in the list
        {1000, 320, 240, 320, 240},
    };
    for (const auto &c : cases) {
        const ExportSize size = ComputeExportSize(c.mode, c.sourceWidth, c.sourceHeight, 120, 90);
        EXPECT_DOUBLE_EQ(size.width, c.width) << "mode " << c.mode << " width " << c.sourceWidth;
        EXPECT_DOUBLE_EQ(size.height, c.height)
            << "mode " << c.mode << " height " << c.sourceHeight;
    }
}

TEST(ComputeExportSize, ThirdIsTheReciprocalTimesTheSide) {
    // 1/3 * 176 and 176/3 differ in the last bit; the exporter receives the former.
    EXPECT_EQ(ComputeExportSize(3, 176, 144, 0, 0).width, (1.0 / 3.0) * 176);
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
