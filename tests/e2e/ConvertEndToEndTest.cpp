// The built program, headless, on clips made by the fixture maker and on real phone clips: what
// it writes, what it keeps in its settings, how it ends, and what it leaves alone when it fails.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "AviProbe.h"
#include "E2eFixture.h"
#include "ProgramRun.h"

namespace {

using namespace veltrano::e2e;
namespace clipgen = veltrano::clipgen;

// The platform rounds sizes to the nearest even number.
int evenSize(double size) {
    return std::max(2, static_cast<int>(std::lround(size / 2)) * 2);
}

clipgen::ClipSpec phoneClip(int width = 176, int height = 144, double seconds = 1.0) {
    clipgen::ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.seconds = seconds;
    return spec;
}

class EndToEnd : public ::testing::Test {
protected:
    RunResult convert(const std::vector<std::string> &arguments) const {
        RunOptions options = headless(scratch.settingsFolder());
        options.workingFolder = scratch.folder().string();
        return runProgram(programPath(), arguments, options);
    }

    Scratch scratch;
};

TEST_F(EndToEnd, WritesTheAviAtEveryStoredSizeMode) {
    const std::string clip = scratch.makeClip("clip.3gp", phoneClip());
    ASSERT_FALSE(clip.empty());
    const struct {
        int mode;
        double width, height;
    } cases[] = {
        {0, 160, 120}, {1, 176, 144}, {2, 88, 72},   {3, 176.0 / 3, 48},
        {4, 44, 36},   {5, 160, 120}, {6, 160, 120}, {7, 352, 288},
    };
    for (const auto &c : cases) {
        scratch.storeSettings("[EXPORT_SIZE]\nX=160\nY=120\nSIZE_INDEX=" + std::to_string(c.mode) +
                              "\n");
        std::filesystem::remove(clip + ".AVI");
        const RunResult run = convert({clip});
        EXPECT_EQ(run.exitCode, 0) << "mode " << c.mode << ": " << run.standardError;
        const AviInfo avi = probeAvi(clip + ".AVI");
        ASSERT_TRUE(avi.opened) << "mode " << c.mode;
        EXPECT_EQ(avi.format, "avi");
        EXPECT_EQ(avi.videoTag, "XVID");
        EXPECT_EQ(avi.width, evenSize(c.width)) << "mode " << c.mode;
        EXPECT_EQ(avi.height, evenSize(c.height)) << "mode " << c.mode;
        EXPECT_GE(avi.videoPackets, 14) << "a second at 15 frames a second";
        EXPECT_TRUE(avi.hasAudio);
        EXPECT_EQ(scratch.stored("EXPORT_SIZE", "SIZE_INDEX"), c.mode);
    }
}

TEST_F(EndToEnd, KeepsTheSettingsWithTheSliderPositionsClamped) {
    const std::string clip = scratch.makeClip("clip.3gp", phoneClip());
    ASSERT_FALSE(clip.empty());
    scratch.storeSettings(
        "; kept as written\n[EXPORT_RATE]\nFRAAME_RATE=40\nDATA_RATE=10\n"
        "[EXPORT_SIZE]\nX=200\nY=100\nSIZE_INDEX=2\n[CODEC]\n3GPP=1\n[OTHER]\nk=v\n");
    const RunResult run = convert({clip});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(scratch.stored("EXPORT_RATE", "FRAAME_RATE"), 30);
    EXPECT_EQ(scratch.stored("EXPORT_RATE", "DATA_RATE"), 32);
    EXPECT_EQ(scratch.stored("EXPORT_SIZE", "X"), 200);
    EXPECT_EQ(scratch.stored("EXPORT_SIZE", "Y"), 100);
    EXPECT_EQ(scratch.stored("EXPORT_SIZE", "SIZE_INDEX"), 2);
    EXPECT_EQ(scratch.stored("CODEC", "3GPP"), 0);
    const std::string settings = readFile(scratch.settingsFile());
    EXPECT_NE(settings.find("; kept as written"), std::string::npos) << settings;
    EXPECT_NE(settings.find("k=v"), std::string::npos) << settings;
    EXPECT_EQ(probeAvi(clip + ".AVI").width, 88);
}

TEST_F(EndToEnd, FirstRunCreatesTheSettingsWithTheDefaults) {
    const std::string clip = scratch.makeClip("clip.3gp", phoneClip());
    ASSERT_FALSE(clip.empty());
    EXPECT_EQ(convert({clip}).exitCode, 0);
    EXPECT_EQ(scratch.stored("EXPORT_RATE", "DATA_RATE"), 64);
    EXPECT_EQ(scratch.stored("EXPORT_RATE", "FRAAME_RATE"), 12);
    EXPECT_EQ(scratch.stored("EXPORT_SIZE", "X"), 120);
    EXPECT_EQ(scratch.stored("EXPORT_SIZE", "Y"), 90);
    EXPECT_EQ(scratch.stored("EXPORT_SIZE", "SIZE_INDEX"), 2);
    EXPECT_EQ(scratch.stored("CODEC", "3GPP"), 0);
}

TEST_F(EndToEnd, PathWithBlanksArrivesQuotedAndConverts) {
    const std::string clip = scratch.makeClip("my phone clip.mp4", [] {
        clipgen::ClipSpec spec = phoneClip();
        spec.container = clipgen::Container::Mp4;
        return spec;
    }());
    ASSERT_FALSE(clip.empty());
    const RunResult run = convert({clip});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(probeAvi(clip + ".AVI").width, 88);
}

TEST_F(EndToEnd, ConvertsEveryPhoneContainer) {
    for (auto container : {clipgen::Container::ThreeG2, clipgen::Container::Amc}) {
        clipgen::ClipSpec spec = phoneClip();
        spec.container = container;
        spec.video = clipgen::VideoCodec::H263;
        spec.audio = clipgen::AudioCodec::AmrNb;
        const std::string clip = scratch.makeClip("clip" + clipgen::extensionOf(container), spec);
        ASSERT_FALSE(clip.empty());
        const RunResult run = convert({clip});
        EXPECT_EQ(run.exitCode, 0) << clip << ": " << run.standardError;
        EXPECT_EQ(probeAvi(clip + ".AVI").height, 72) << clip;
    }
}

// What a failed run must leave: exit status 1, one line naming the cause, no file written.
void expectNothingWritten(const RunResult &run, const std::string &before,
                          const std::filesystem::path &folder, const std::string &expectedLine) {
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_NE(run.standardError.find(expectedLine), std::string::npos) << run.standardError;
    EXPECT_EQ(listing(folder), before) << "no output and no stray file";
}

TEST_F(EndToEnd, SourceThatIsMissingEndsWithItsReason) {
    const std::string missing = (scratch.folder() / "missing.3gp").string();
    convert({"-"}); // creates the settings file, so the listing below is stable
    const std::string before = listing(scratch.folder());
    expectNothingWritten(convert({missing}), before, scratch.folder(),
                         "veltrano: " + missing + ": ");
}

TEST_F(EndToEnd, SourceThatIsNoMovieLeavesAnOlderOutputUntouched) {
    const std::string notes = scratch.writeFile("notes.3gp", "not a movie at all\n");
    scratch.writeFile("notes.3gp.AVI", "an older output");
    convert({"-"});
    const std::string before = listing(scratch.folder());
    expectNothingWritten(convert({notes}), before, scratch.folder(), "veltrano: " + notes + ": ");
    EXPECT_EQ(readFile(notes + ".AVI"), "an older output");
}

TEST_F(EndToEnd, MovieWithoutTracksFailsToExportAndLeavesAnOlderOutputUntouched) {
    const std::string empty = (scratch.folder() / "empty.mp4").string();
    ASSERT_TRUE(veltrano::clipgen::makeTracklessMovie(empty).ok);
    scratch.writeFile("empty.mp4.AVI", "an older output");
    convert({"-"});
    const std::string before = listing(scratch.folder());
    expectNothingWritten(convert({empty}), before, scratch.folder(), "veltrano: " + empty + ": ");
    EXPECT_EQ(readFile(empty + ".AVI"), "an older output");
}

TEST_F(EndToEnd, OutputThatCannotBeReplacedFailsAndStaysAsItWas) {
    const std::string clip = scratch.makeClip("clip.3gp", phoneClip());
    ASSERT_FALSE(clip.empty());
    std::filesystem::create_directory(clip + ".AVI");
    scratch.writeFile("clip.3gp.AVI/inside", "kept");
    convert({"-"});
    const std::string before = listing(scratch.folder());
    expectNothingWritten(convert({clip}), before, scratch.folder(), "veltrano: ");
    EXPECT_EQ(readFile(clip + ".AVI/inside"), "kept");
}

TEST_F(EndToEnd, CommandLinesThatNameNoMovieEndWithoutOutput) {
    const std::string clip = scratch.makeClip("clip.3gp", phoneClip());
    ASSERT_FALSE(clip.empty());
    convert({"-"});
    const std::string before = listing(scratch.folder());
    const std::vector<std::vector<std::string>> commandLines = {
        {"\""}, {"\"\""}, {""}, {clip, clip}, {clip + " "}};
    for (const auto &arguments : commandLines) {
        const RunResult run = convert(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.size() << " arguments: " << run.standardError;
        EXPECT_NE(run.standardError.find("veltrano: "), std::string::npos);
        EXPECT_EQ(listing(scratch.folder()), before);
    }
}

TEST_F(EndToEnd, NoCommandLineEndsAtOnceWithoutADisplay) {
    const RunResult run = convert({});
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_FALSE(run.timedOut);
    EXPECT_NE(run.standardError.find("veltrano: "), std::string::npos) << run.standardError;
}

// A form a line of stderr may take: the text exactly, the text and then more, or the progress
// line (the text, a number, "%"). Plain comparisons: gcc's sanitizer build warns inside <regex>.
struct LineForm {
    enum class Kind { Exactly, Prefix, Percent } kind;
    std::string text;

    bool matches(const std::string &line) const {
        if (kind == Kind::Exactly)
            return line == text;
        if (line.size() <= text.size() || line.compare(0, text.size(), text) != 0)
            return false;
        if (kind == Kind::Prefix)
            return true;
        const std::string number = line.substr(text.size(), line.size() - text.size() - 1);
        return line.back() == '%' && !number.empty() &&
               std::all_of(number.begin(), number.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    }
};

// Every line of `text` that matches none of `expected`.
std::vector<std::string> unexpectedLines(const std::string &text,
                                         const std::vector<LineForm> &expected) {
    std::vector<std::string> unexpected;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto matches = [&line](const LineForm &form) { return form.matches(line); };
        if (std::none_of(expected.begin(), expected.end(), matches))
            unexpected.push_back(line);
    }
    return unexpected;
}

// stderr holds only what the program says (its progress, its reasons), none of Qt's notes on
// its internals (no runtime folder, a display given up), both ways a run goes headless.
TEST_F(EndToEnd, StandardErrorHoldsOnlyTheProgramsOwnLines) {
    const std::string clip = scratch.makeClip("clip.3gp", phoneClip());
    ASSERT_FALSE(clip.empty());
    const std::string missing = (scratch.folder() / "missing.3gp").string();
    const LineForm progress{LineForm::Kind::Percent, "３GPP & MPEG4をAVIに変換: "};
    const LineForm reason{LineForm::Kind::Prefix, "veltrano: " + missing + ": "};
    const LineForm fallback{LineForm::Kind::Exactly,
                            "veltrano: the display cannot be opened; running without it"};
    for (const std::optional<std::string> &display :
         {std::optional<std::string>(), std::optional<std::string>(":4711")}) {
        RunOptions options = headless(scratch.settingsFolder());
        options.workingFolder = scratch.folder().string();
        options.environment["XDG_RUNTIME_DIR"] = std::nullopt;
        options.environment["DISPLAY"] = display; // :4711: no X server listens there
        const std::string where = display ? "DISPLAY=" + *display : "no display";

        const RunResult converted = runProgram(programPath(), {clip}, options);
        EXPECT_EQ(converted.exitCode, 0) << where << ": " << converted.standardError;
        EXPECT_NE(converted.standardError.find("100%"), std::string::npos) << where;
        EXPECT_EQ(unexpectedLines(converted.standardError, {progress, fallback}),
                  std::vector<std::string>{})
            << where;

        const RunResult failed = runProgram(programPath(), {missing}, options);
        EXPECT_EQ(failed.exitCode, 1) << where;
        EXPECT_NE(failed.standardError.find(reason.text), std::string::npos)
            << failed.standardError;
        EXPECT_EQ(unexpectedLines(failed.standardError, {reason, fallback}),
                  std::vector<std::string>{})
            << where;
    }
}

// The real phone clips, when they are there.
class RealClips : public EndToEnd {
protected:
    std::string sample(const char *name) {
        const std::filesystem::path source = std::filesystem::path(VELTRANO_SAMPLES_DIR) / name;
        if (!std::filesystem::exists(source))
            return {};
        const std::filesystem::path copy = scratch.folder() / name;
        std::filesystem::copy_file(source, copy);
        return copy.string();
    }
};

TEST_F(RealClips, ConvertsBothSamplesAtHalfSize) {
    const struct {
        const char *name;
        int width, height;
    } samples[] = {{"mpeg4-qcif-aac.3gp", 88, 72}, {"h264-qvga-1fps-aac.3gp", 160, 120}};
    for (const auto &s : samples) {
        const std::string clip = sample(s.name);
        if (clip.empty())
            GTEST_SKIP() << "the real phone clips are not in " << VELTRANO_SAMPLES_DIR;
        const RunResult run = convert({clip});
        EXPECT_EQ(run.exitCode, 0) << s.name << ": " << run.standardError;
        const AviInfo avi = probeAvi(clip + ".AVI");
        EXPECT_EQ(avi.width, s.width) << s.name;
        EXPECT_EQ(avi.height, s.height) << s.name;
        EXPECT_TRUE(avi.hasAudio) << s.name;
        EXPECT_GT(avi.videoPackets, 80) << s.name;
    }
}

} // namespace
