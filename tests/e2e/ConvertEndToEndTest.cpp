// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built program, headless, on clips made by the fixture maker and on real phone clips: what
// it writes, what it keeps in its settings, how it ends, and what it leaves alone when it fails.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "E2eFixture.h"
#include "support/RequiredSkip.h"

namespace {

using namespace veltrano::e2e;
using namespace veltrano::test;
namespace clipgen = veltrano::clipgen;

// The platform rounds sizes to the nearest even number.
int evenSize(double size) {
    // Halving, rounding and doubling keeps the result even: 58.67 gives 29.33, then 29, then 58.
    // An odd size goes up, 45 to 46, as lround rounds halves away from zero. The floor of 2 keeps
    // a tiny size from becoming 0.
    return std::max(2, static_cast<int>(std::lround(size / 2)) * 2);
}

// The sizes expected below derive from these defaults: half of 176x144 is 88x72, and a third of
// the width is 58 once made even. Changing them means changing those numbers too.
clipgen::ClipSpec phoneClip(int width = 176, int height = 144, double seconds = 1.0) {
    clipgen::ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.seconds = seconds;
    return spec;
}

class EndToEnd : public ::testing::Test {
protected:
    // Runs the program without a display, with its settings kept under the scratch folder and that
    // folder as the working folder, so a test can also pass a bare file name. A failed run is not
    // reported here: the caller checks the result.
    RunResult convert(const std::vector<std::string> &arguments) const {
        RunOptions options = headless(scratch.settingsHome());
        options.workingFolder = scratch.path();
        return runProgram(programPath(), arguments, options);
    }

    // GoogleTest builds a new fixture object for each test, so each starts with its own folder and
    // no settings from another test.
    ScratchFolder scratch;
};

TEST_F(EndToEnd, WritesTheAviAtEveryStoredSizeMode) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    const struct {
        // Modes 0, 5 and 6 expect the 160x120 stored as X and Y. The others scale the clip's
        // 176x144: by 1 in mode 1, a half in 2, a third in 3, a quarter in 4 and 2 in mode 7. The
        // sizes are doubles because 176 / 3 is not whole; evenSize makes the comparison value from
        // them.
        int mode;
        double width, height;
    } cases[] = {
        {0, 160, 120}, {1, 176, 144}, {2, 88, 72},   {3, 176.0 / 3, 48},
        {4, 44, 36},   {5, 160, 120}, {6, 160, 120}, {7, 352, 288},
    };
    for (const auto &c : cases) {
        // Written anew on each pass, because a run may change the file and the next mode must not
        // start from what the last one left.
        writeBytes(scratch.settingsFile(),
                   "[EXPORT_SIZE]\nX=160\nY=120\nSIZE_INDEX=" + std::to_string(c.mode) + "\n");
        // Without this, a run that wrote nothing could pass on the output of the mode before it.
        std::filesystem::remove(clip + ".AVI");
        const RunResult run = convert({clip});
        EXPECT_EQ(run.exitCode, 0) << "mode " << c.mode << ": " << run.standardError;
        const MovieFacts avi = readMovie(clip + ".AVI");
        ASSERT_TRUE(!avi.format.empty()) << "mode " << c.mode;
        EXPECT_EQ(avi.format, "avi");
        EXPECT_EQ(fourCC(avi.video.tag), "XVID");
        EXPECT_EQ(avi.video.width, evenSize(c.width)) << "mode " << c.mode;
        EXPECT_EQ(avi.video.height, evenSize(c.height)) << "mode " << c.mode;
        // One frame fewer than the nominal 15 is accepted.
        EXPECT_GE(avi.video.frames, 14) << "a second at 15 frames a second";
        EXPECT_TRUE(avi.audio.present);
        // The mode must survive the run. An absent key reads as -9999, so mode 0 cannot pass by
        // the key being missing.
        EXPECT_EQ(stored(scratch, "EXPORT_SIZE", "SIZE_INDEX"), c.mode);
    }
}

TEST_F(EndToEnd, KeepsTheSettingsWithTheSliderPositionsClamped) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    // The rates lie outside the sliders' ranges on purpose, one above and one below: 40 is
    // expected back as 30, and 10 as 32. The comment and the section OTHER are there to show that
    // a rewrite leaves foreign text in place.
    writeBytes(scratch.settingsFile(),
               "; kept as written\n[EXPORT_RATE]\nFRAAME_RATE=40\nDATA_RATE=10\n"
               "[EXPORT_SIZE]\nX=200\nY=100\nSIZE_INDEX=2\n[CODEC]\n3GPP=1\n[OTHER]\nk=v\n");
    const RunResult run = convert({clip});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(stored(scratch, "EXPORT_RATE", "FRAAME_RATE"), 30);
    EXPECT_EQ(stored(scratch, "EXPORT_RATE", "DATA_RATE"), 32);
    EXPECT_EQ(stored(scratch, "EXPORT_SIZE", "X"), 200);
    EXPECT_EQ(stored(scratch, "EXPORT_SIZE", "Y"), 100);
    EXPECT_EQ(stored(scratch, "EXPORT_SIZE", "SIZE_INDEX"), 2);
    // Unlike X, Y and SIZE_INDEX, which come back as written, a stored 1 is expected back as 0
    // here.
    EXPECT_EQ(stored(scratch, "CODEC", "3GPP"), 0);
    const std::string settings = readBytes(scratch.settingsFile()).value_or("");
    EXPECT_NE(settings.find("; kept as written"), std::string::npos) << settings;
    EXPECT_NE(settings.find("k=v"), std::string::npos) << settings;
    // SIZE_INDEX 2 decides, not the stored X of 200: half of 176 is 88.
    EXPECT_EQ(readMovie(clip + ".AVI").video.width, 88);
}

TEST_F(EndToEnd, FirstRunCreatesTheSettingsWithTheDefaults) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    EXPECT_EQ(convert({clip}).exitCode, 0);
    // No settings file was written before the run, so the values can only come from the program. A
    // key it left out reads as -9999 and shows up here under its name.
    for (const StoredSetting &setting : kStoredSettings)
        EXPECT_EQ(stored(scratch, setting.section, setting.key), setting.defaultValue)
            << setting.key;
}

TEST_F(EndToEnd, PathWithBlanksArrivesQuotedAndConverts) {
    // The lambda is called on the spot: it takes the usual clip and changes only the container, so
    // that it agrees with the .mp4 in the name.
    const std::string clip = makeClip(scratch.file("my phone clip.mp4"), [] {
        clipgen::ClipSpec spec = phoneClip();
        spec.container = clipgen::Container::Mp4;
        return spec;
    }());
    ASSERT_FALSE(clip.empty());
    const RunResult run = convert({clip});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    // With no settings file the program falls back to half size, hence 88 from 176.
    EXPECT_EQ(readMovie(clip + ".AVI").video.width, 88);
}

TEST_F(EndToEnd, ConvertsEveryPhoneContainer) {
    for (auto container : {clipgen::Container::ThreeG2, clipgen::Container::Amc}) {
        clipgen::ClipSpec spec = phoneClip();
        spec.container = container;
        spec.video = clipgen::VideoCodec::H263;
        spec.audio = clipgen::AudioCodec::AmrNb;
        // The name takes the container's own extension, so the file's name and its content agree.
        const std::string clip =
            makeClip(scratch.file("clip" + clipgen::extensionOf(container)), spec);
        ASSERT_FALSE(clip.empty());
        const RunResult run = convert({clip});
        EXPECT_EQ(run.exitCode, 0) << clip << ": " << run.standardError;
        // Half of 144. The first pass runs on the defaults and the second on the settings the
        // first one left, so both expect the same size.
        EXPECT_EQ(readMovie(clip + ".AVI").video.height, 72) << clip;
    }
}

// Variable-rate clips on phones' 90 kHz and 600 Hz track clocks, whose average rate the
// encoder cannot take as it stands; one with 13K sound in a 3G2.
TEST_F(EndToEnd, ConvertsVariableRateClipsOnPhoneClocks) {
    const struct {
        clipgen::VideoCodec video;
        clipgen::AudioCodec audio;
        clipgen::Container container;
        int clock;
    } cases[] = {
        {clipgen::VideoCodec::H263, clipgen::AudioCodec::AmrNb, clipgen::Container::ThreeGp, 90000},
        {clipgen::VideoCodec::H264, clipgen::AudioCodec::Aac, clipgen::Container::ThreeGp, 600},
        {clipgen::VideoCodec::Mpeg4, clipgen::AudioCodec::Qcelp, clipgen::Container::ThreeG2, 600},
    };
    for (const auto &c : cases) {
        // Nine seconds give enough frames for a wrong output rate to show in the frame count; at
        // one second the tolerance of one frame could hide it.
        clipgen::ClipSpec spec = phoneClip(176, 144, 9.0);
        spec.video = c.video;
        spec.audio = c.audio;
        spec.container = c.container;
        spec.frameTiming = veltrano::clipgen::FrameTiming::Jittery;
        // Neither clock divides evenly by the frame rate: at 29.65 frames a second a frame lasts
        // 20.24 ticks of the 600 Hz clock and 3035.4 ticks of the 90 kHz one. Frame times in whole
        // ticks are therefore uneven even before the jitter.
        spec.trackClock = c.clock;
        spec.frameRateNum = 2965;
        spec.frameRateDen = 100;
        const std::string clip =
            makeClip(scratch.file("clip" + clipgen::extensionOf(c.container)), spec);
        ASSERT_FALSE(clip.empty());
        const RunResult run = convert({clip});
        EXPECT_EQ(run.exitCode, 0) << clip << ": " << run.standardError;
        const MovieFacts avi = readMovie(clip + ".AVI");
        EXPECT_EQ(fourCC(avi.video.tag), "XVID") << clip;
        // 9 s at 29.65 frames a second is 266.85 frames, so 267. Frames dropped or doubled by a
        // wrongly rounded rate would soon leave the margin of one.
        EXPECT_NEAR(avi.video.frames, 267, 1) << clip << ": 9.02 s at 29.6 frames a second";
        EXPECT_TRUE(avi.audio.present) << clip;
    }
}

// What a failed run must leave: exit status 1, one line naming the cause, no file written.
void expectNothingWritten(const RunResult &run, const std::string &before,
                          const std::string &folder, const std::string &expectedLine) {
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    // Searched for rather than compared whole, because callers pass only the start of the line and
    // leave the wording of the cause open.
    EXPECT_NE(run.standardError.find(expectedLine), std::string::npos) << run.standardError;
    // The caller must take the listing after its last preparation and right before the run, or its
    // own files would count as stray ones.
    EXPECT_EQ(folderListing(folder), before) << "no output and no stray file";
}

TEST_F(EndToEnd, SourceThatIsMissingEndsWithItsReason) {
    // Only the name is made; no file is written under it.
    const std::string missing = scratch.file("missing.3gp");
    convert({"-"}); // creates the settings file, so the listing below is stable
    const std::string before = folderListing(scratch.path());
    expectNothingWritten(convert({missing}), before, scratch.path(), "veltrano: " + missing + ": ");
}

TEST_F(EndToEnd, SourceThatIsNoMovieLeavesAnOlderOutputUntouched) {
    // The extension promises a movie while the content is plain text, so the refusal has to come
    // from reading the file, not from its name.
    const std::string notes = scratch.file("notes.3gp");
    writeBytes(notes, "not a movie at all\n");
    writeBytes(notes + ".AVI", "an older output");
    // Runs before the listing is taken, for the settings file's sake, and after the older output
    // is in place, so the listing holds both.
    convert({"-"});
    const std::string before = folderListing(scratch.path());
    expectNothingWritten(convert({notes}), before, scratch.path(), "veltrano: " + notes + ": ");
    // Comparing the bytes catches an output rewritten under its old name, whatever the listing
    // shows.
    EXPECT_EQ(readBytes(notes + ".AVI"), "an older output");
}

TEST_F(EndToEnd, MovieWithoutTracksFailsToExportAndLeavesAnOlderOutputUntouched) {
    const std::string empty = scratch.file("empty.mp4");
    // Must stop the test on failure: a file that was never made would also end with status 1 and a
    // line starting with its path, and the checks below would pass for the wrong reason.
    ASSERT_TRUE(veltrano::clipgen::makeTracklessMovie(empty).ok);
    writeBytes(scratch.file("empty.mp4.AVI"), "an older output");
    convert({"-"});
    const std::string before = folderListing(scratch.path());
    expectNothingWritten(convert({empty}), before, scratch.path(), "veltrano: " + empty + ": ");
    EXPECT_EQ(readBytes(empty + ".AVI"), "an older output");
}

// A movie cut short converts what it holds: exit status 0, and the warning says how much.
TEST_F(EndToEnd, MovieCutShortConvertsWhatItHoldsWithAWarning) {
    clipgen::ClipSpec spec = phoneClip(176, 144, 6.0);
    // The index goes ahead of the media so that it survives the cut at half the file. With the
    // index at the end it would be lost, and the program could not tell that the movie should last
    // 6.0 s.
    spec.indexFirst = true;
    spec.keepFraction = 0.5;
    const std::string clip = makeClip(scratch.file("cut.3gp"), spec);
    ASSERT_FALSE(clip.empty());
    const RunResult run = convert({clip});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("veltrano: " + clip + ": the movie is cut short: "),
              std::string::npos)
        << run.standardError;
    // The seconds that could be read depend on where the cut falls among the samples, so the text
    // is matched on both sides of that number and only the full length is fixed.
    EXPECT_NE(run.standardError.find(" s of 6.0 s could be read\n"), std::string::npos)
        << run.standardError;
    const MovieFacts avi = readMovie(clip + ".AVI");
    // Half of 6 s would be 3 s, but the cut is made by file size, not by time, so the range around
    // it is wide.
    EXPECT_GT(avi.video.seconds, 1.0);
    EXPECT_LT(avi.video.seconds, 4.0);
}

TEST_F(EndToEnd, OutputThatCannotBeReplacedFailsAndStaysAsItWas) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    // A folder holding a file stands under the output's name. Neither a rename of a finished file
    // onto it nor a plain remove can succeed, so the run has to fail at the output although the
    // source is good.
    std::filesystem::create_directory(clip + ".AVI");
    writeBytes(clip + ".AVI/inside", "kept");
    convert({"-"});
    const std::string before = folderListing(scratch.path());
    // Only the program's prefix is asked for, as the source's path need not be what the reason
    // names.
    expectNothingWritten(convert({clip}), before, scratch.path(), "veltrano: ");
    EXPECT_EQ(readBytes(clip + ".AVI/inside"), "kept");
}

TEST_F(EndToEnd, CommandLinesThatNameNoMovieEndWithoutOutput) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    convert({"-"});
    const std::string before = folderListing(scratch.path());
    // In turn: a lone quote, an empty pair of quotes, an empty argument, the same clip twice, and
    // the clip's name with a blank after it. The last names a file that does not exist and must
    // not be trimmed into the one that does.
    const std::vector<std::vector<std::string>> commandLines = {
        {"\""}, {"\"\""}, {""}, {clip, clip}, {clip + " "}};
    for (const auto &arguments : commandLines) {
        const RunResult run = convert(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.size() << " arguments: " << run.standardError;
        EXPECT_NE(run.standardError.find("veltrano: "), std::string::npos);
        EXPECT_EQ(folderListing(scratch.path()), before);
    }
}

// Several arguments never become one path: with both "x y z.3gp" and `x "y z.3gp` present,
// neither is converted for `x 'y z.3gp'` or `'x y' z.3gp`, and nothing else is touched either,
// the settings file included; the one argument "x y z.3gp" still converts.
TEST_F(EndToEnd, SeveralArgumentsAreRefusedAsOneMovieAtATime) {
    const std::string spaced = makeClip(scratch.file("x y z.3gp"), phoneClip());
    ASSERT_FALSE(spaced.empty());
    // A real movie under this name too: if the arguments were joined with a quote left in, the run
    // would find something to convert and the listing would change.
    std::filesystem::copy_file(spaced, scratch.file("x \"y z.3gp"));
    // Holds a single key, so any default the program added would show in the byte comparison
    // below.
    writeBytes(scratch.settingsFile(), "[EXPORT_SIZE]\nSIZE_INDEX=3\n");
    const std::string before = folderListing(scratch.path());
    // Joined with a blank, both pairs give "x y z.3gp", which exists in the working folder. That
    // is what makes a wrong join visible.
    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"x", "y z.3gp"}, {"x y", "z.3gp"}}) {
        const RunResult run = convert(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments[0];
        // The whole of stderr is compared, so a second message or a progress line would fail as
        // well.
        EXPECT_EQ(run.standardError, "veltrano: one movie at a time: 2 arguments were given (a "
                                     "name with blanks is one argument in quotes)\n");
        EXPECT_EQ(folderListing(scratch.path()), before) << arguments[0];
        EXPECT_EQ(readBytes(scratch.settingsFile()), "[EXPORT_SIZE]\nSIZE_INDEX=3\n");
    }
    EXPECT_EQ(convert({"x y z.3gp"}).exitCode, 0);
    // A third of 176 is 58.67, made even 58. The default half size would give 88, so this also
    // shows that the stored index was still in force.
    EXPECT_EQ(readMovie(spaced + ".AVI").video.width, 58);
}

// Nobody can use an Open dialog on a platform that shows nothing, whether there is no display or
// the user chose such a platform: the run ends at once with the usage hint, and a movie named
// converts with its progress on stderr.
TEST_F(EndToEnd, NoCommandLineEndsAtOnceWhereNobodySeesTheWindows) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    struct Case {
        std::optional<std::string> display;
        std::optional<std::string> platform;
    };
    // The last case names both a display and a platform: the platform has to win, so the display
    // is not tried and no notice about it appears.
    for (const Case &c : {Case{std::nullopt, std::nullopt}, Case{std::nullopt, "offscreen"},
                          Case{std::nullopt, "minimal"}, Case{":4711", "offscreen"}}) {
        RunOptions options = headless(scratch.settingsHome());
        options.workingFolder = scratch.path();
        // An empty optional removes the variable from the child's environment, which is not the
        // same as setting it to an empty text.
        options.environment["DISPLAY"] = c.display;
        options.environment["QT_QPA_PLATFORM"] = c.platform;
        options.timeoutSeconds = 20; // a hang waits on a dialog nobody sees
        const std::string where =
            "QT_QPA_PLATFORM=" + c.platform.value_or("") + " DISPLAY=" + c.display.value_or("");

        const RunResult run = runProgram(programPath(), {}, options);
        // Checked apart from the exit code, so that a hang is reported as a hang.
        EXPECT_FALSE(run.timedOut) << where;
        EXPECT_EQ(run.exitCode, 1) << where << ": " << run.standardError;
        EXPECT_NE(run.standardError.find("veltrano: "), std::string::npos)
            << where << ": " << run.standardError;

        // The same environment with a movie named has to succeed, which shows that the refusal
        // above came from the missing argument and not from the platform.
        const RunResult converted = runProgram(programPath(), {clip}, options);
        EXPECT_EQ(converted.exitCode, 0) << where << ": " << converted.standardError;
        EXPECT_NE(converted.standardError.find("100%"), std::string::npos) << where;
        EXPECT_EQ(converted.standardError.find("the display cannot be opened"), std::string::npos)
            << where << ": the platform was the user's choice";
    }
}

// A form a line of stderr may take: the text exactly, the text and then more, or the progress
// line (the text, a number, "%"). Plain comparisons: gcc's sanitizer build warns inside <regex>.
struct LineForm {
    enum class Kind { Exactly, Prefix, Percent } kind;
    std::string text;

    bool matches(const std::string &line) const {
        if (kind == Kind::Exactly)
            return line == text;
        // The line must be longer than the text, so a bare prefix with nothing after it matches
        // neither Prefix nor Percent. It also keeps the length computed below from going under
        // zero.
        if (line.size() <= text.size() || line.compare(0, text.size(), text) != 0)
            return false;
        if (kind == Kind::Prefix)
            return true;
        // What stands between the text and the last character. With the text "p: ", the line "p:
        // 45%" gives "45" and matches, while "p: %" gives an empty number and does not.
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
    // getline drops the newline and still yields a last line without one. An empty text has no
    // lines, so nothing is unexpected in it.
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
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    const std::string missing = scratch.file("missing.3gp");
    // Compared byte by byte: the label begins with the full-width digit ３, and a plain 3 would not
    // match.
    const LineForm progress{LineForm::Kind::Percent, "３GPP & MPEG4をAVIに変換: "};
    const LineForm reason{LineForm::Kind::Prefix, "veltrano: " + missing + ": "};
    // Allowed in both passes but required in neither, so the one list serves with and without a
    // display named.
    const LineForm fallback{LineForm::Kind::Exactly,
                            "veltrano: the display cannot be opened; running without it"};
    for (const std::optional<std::string> &display :
         {std::optional<std::string>(), std::optional<std::string>(":4711")}) {
        RunOptions options = headless(scratch.settingsHome());
        options.workingFolder = scratch.path();
        // Removed so that Qt has reason to print its note about the missing runtime folder, which
        // must not reach stderr.
        options.environment["XDG_RUNTIME_DIR"] = std::nullopt;
        options.environment["DISPLAY"] = display; // :4711: no X server listens there
        const std::string where = display ? "DISPLAY=" + *display : "no display";

        const RunResult converted = runProgram(programPath(), {clip}, options);
        EXPECT_EQ(converted.exitCode, 0) << where << ": " << converted.standardError;
        EXPECT_NE(converted.standardError.find("100%"), std::string::npos) << where;
        // Compared with an empty list instead of tested for emptiness, so that a failure prints
        // the offending lines.
        EXPECT_EQ(unexpectedLines(converted.standardError, {progress, fallback}),
                  std::vector<std::string>{})
            << where;

        const RunResult failed = runProgram(programPath(), {missing}, options);
        EXPECT_EQ(failed.exitCode, 1) << where;
        EXPECT_NE(failed.standardError.find(reason.text), std::string::npos)
            << failed.standardError;
        // The progress form is left out here: a bar for a file that could not be opened counts as
        // unexpected.
        EXPECT_EQ(unexpectedLines(failed.standardError, {reason, fallback}),
                  std::vector<std::string>{})
            << where;
    }
}

// In a person's shell the bar is one line rewritten in place, ending with the file written; a
// failure's reason then stands on a line of its own.
TEST_F(EndToEnd, OnATerminalTheProgressLineEndsWithTheFileWritten) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    RunOptions options = headless(scratch.settingsHome());
    options.workingFolder = scratch.path();
    options.standardErrorOnTerminal = true;

    const RunResult converted = runProgram(programPath(), {clip}, options);
    EXPECT_EQ(converted.exitCode, 0) << converted.standardError;
    const std::string &line = converted.standardError;
    // Each update goes back with '\r', so a single newline means that the line was rewritten in
    // place and closed once.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    // Takes the final state of the line. Without any '\r', rfind gives npos and adding 1 wraps to
    // 0, so the whole text is taken. The captured text must end in a plain newline: after "\r\n"
    // only the newline would be left.
    const std::string last = line.substr(line.rfind('\r') + 1);
    EXPECT_NE(last.find("] 100%  経過 "), std::string::npos) << last;
    EXPECT_TRUE(last.ends_with("  → " + clip + ".AVI\n")) << last;

    const std::string missing = scratch.file("missing.3gp");
    const RunResult failed = runProgram(programPath(), {missing}, options);
    EXPECT_EQ(failed.exitCode, 1);
    // Compared in full, so not even a '\r' from a bar that was begun may come before the reason.
    EXPECT_EQ(failed.standardError,
              "veltrano: " + missing + ": cannot open the file: No such file or directory\n")
        << "the reason alone: no bar for a file that never opened";
}

// A Qt platform that cannot start (a typing error in QT_QPA_PLATFORM, a display that refuses
// us) is the user's setting, not a crash: one line, exit 1, no abort and no core dump.
TEST_F(EndToEnd, AQtPlatformThatCannotStartEndsWithOneLine) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    struct Case {
        const char *platform;
        const char *display;
    };
    for (const Case c : {Case{"bogus", nullptr}, Case{"xcb", ":4097"}}) {
        const std::string platform = c.platform;
        RunOptions options = headless(scratch.settingsHome());
        options.environment["QT_QPA_PLATFORM"] = platform;
        // A null display leaves DISPLAY removed, as headless() set it up.
        if (c.display)
            options.environment["DISPLAY"] = c.display;
        const RunResult run = runProgram(programPath(), {clip}, options);
        // An abort inside Qt would end the process by a signal, which is told apart here from an
        // orderly exit with status 1.
        EXPECT_EQ(run.signal, 0) << platform;
        EXPECT_EQ(run.exitCode, 1) << platform;
        // The list after "available: " depends on the Qt plugins installed, so the comparison
        // stops before it.
        EXPECT_TRUE(run.standardError.starts_with("veltrano: the Qt platform \"" + platform +
                                                  "\" cannot be started; available: "))
            << run.standardError;
        EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
            << run.standardError;
        // A platform the user named is not replaced by another: the movie stays unconverted,
        // whereas with only an unusable DISPLAY the run goes on without it.
        EXPECT_FALSE(std::filesystem::exists(clip + ".AVI")) << platform;
    }
}

// A terminal narrower than the window's title and the times: the line wraps, the bar keeps its
// floor of ten characters, and the conversion finishes.
TEST_F(EndToEnd, OnANarrowTerminalTheBarKeepsItsFloorAndTheConversionFinishes) {
    const std::string clip = makeClip(scratch.file("clip.3gp"), phoneClip());
    ASSERT_FALSE(clip.empty());
    RunOptions options = headless(scratch.settingsHome());
    options.workingFolder = scratch.path();
    options.standardErrorOnTerminal = true;
    options.terminalColumns = 40;

    const RunResult converted = runProgram(programPath(), {clip}, options);
    EXPECT_EQ(converted.exitCode, 0) << describe(converted);
    const std::string &line = converted.standardError;
    const std::string last = line.substr(line.rfind('\r') + 1);
    // The brackets on both sides fix the bar at exactly ten characters, all filled at 100%,
    // although title, times and path do not fit into 40 columns.
    EXPECT_NE(last.find(" [##########] 100%  経過 "), std::string::npos) << last;
    EXPECT_TRUE(last.ends_with("  → " + clip + ".AVI\n")) << last;
    EXPECT_TRUE(readBytes(clip + ".AVI").has_value());
}

// The real phone clips, when they are there.
class RealClips : public EndToEnd {
protected:
    // Works on a copy, because the output is written beside its source and would otherwise land
    // among the samples. An empty result means that the clip is not there.
    std::string sample(const char *name) {
        const std::filesystem::path source = std::filesystem::path(VELTRANO_SAMPLES_DIR) / name;
        if (!std::filesystem::exists(source))
            return {};
        const std::filesystem::path copy = scratch.file(name);
        std::filesystem::copy_file(source, copy);
        return copy.string();
    }
};

TEST_F(RealClips, ConvertsBothSamplesAtHalfSize) {
    // Half of 176x144 and of 320x240, the default size, since no settings file is written first.
    const struct {
        const char *name;
        int width, height;
    } samples[] = {{"mpeg4-qcif-aac.3gp", 88, 72}, {"h264-qvga-1fps-aac.3gp", 160, 120}};
    for (const auto &s : samples) {
        const std::string clip = sample(s.name);
        if (clip.empty())
            VELTRANO_SKIP_UNLESS_REQUIRED("the real phone clips are not in "
                                          << VELTRANO_SAMPLES_DIR);
        const RunResult run = convert({clip});
        EXPECT_EQ(run.exitCode, 0) << s.name << ": " << run.standardError;
        const MovieFacts avi = readMovie(clip + ".AVI");
        EXPECT_EQ(avi.video.width, s.width) << s.name;
        EXPECT_EQ(avi.video.height, s.height) << s.name;
        EXPECT_TRUE(avi.audio.present) << s.name;
        EXPECT_GT(avi.video.frames, 80) << s.name;
    }
}

} // namespace
