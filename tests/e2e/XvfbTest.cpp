// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's real window on an X server (the test runs under xvfb-run): centred, showing only
// the progress bar and "開く...", the bar moving during a long conversion and the window closing
// by itself at its end; without a movie it waits, Esc closes it, the system menu opens the About
// box, the Open dialog speaks Japanese, and files dragged onto the window convert in turn.
// Screenshots go to $build/tests/e2e/screens/ for a person to look at.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "E2eFixture.h"
#include "support/ProgramTexts.h"
#include "support/RequiredSkip.h"

namespace {

using namespace veltrano::e2e;
using namespace veltrano::test;
namespace clipgen = veltrano::clipgen;
using namespace std::chrono_literals;

constexpr char kAboutTitle[] = "VELTRANOのバージョン情報";
constexpr char kMessageBoxTitle[] = "veltrano"; // the executable's name

struct Window {
    std::string id;
    int x = 0, y = 0, width = 0, height = 0;
};

std::string xtool() {
    return std::string(VELTRANO_BINARY_DIR) + "/tests/e2e/xtool";
}

RunResult xtoolRun(const std::vector<std::string> &arguments) {
    RunOptions options;
    options.timeoutSeconds = 20;
    return runProgram(xtool(), arguments, options);
}

std::optional<Window> findWindow(const std::string &title) {
    const RunResult found = xtoolRun({"find", title});
    if (found.exitCode != 0)
        return std::nullopt;
    Window window;
    std::istringstream(found.standardOutput) >> window.id >> window.x >> window.y >> window.width >>
        window.height;
    return window;
}

// Polls `condition` until it holds or `patience` runs out, so that a hang fails within the
// test's time instead of stalling the suite.
template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

std::optional<Window> waitForWindow(const std::string &title, std::chrono::seconds patience = 30s) {
    std::optional<Window> window;
    waitFor([&] { return bool(window = findWindow(title)); }, patience);
    return window;
}

bool waitForWindowGone(const std::string &title) {
    return waitFor([&] { return !findWindow(title); }, 10s);
}

// A window is mapped before the program has drawn it; once it is painted the program's event loop
// runs and takes input in the order it arrives. Input sent earlier can reach a window still being
// laid out, so the tests wait for this before they type or click.
bool waitUntilPainted(const std::string &id) {
    return waitFor(
        [&] {
            const RunResult painted = xtoolRun({"painted", id});
            return painted.exitCode == 0 && std::atol(painted.standardOutput.c_str()) >= 50;
        },
        30s);
}

// The window titled `title` once the program has painted it, where it was painted.
std::optional<Window> waitForReadyWindow(const std::string &title,
                                         std::chrono::seconds patience = 30s) {
    const std::optional<Window> shown = waitForWindow(title, patience);
    if (!shown || !waitUntilPainted(shown->id))
        return std::nullopt;
    return findWindow(title);
}

// The mapped windows with a title, and whether the program still runs or how it ended: what a
// failed look at the screen reports, so that a slow machine can be told apart from a wrong program.
std::string screenReport(RunningProgram &program) {
    const std::string windows = "; windows:\n" + xtoolRun({"list", "0"}).standardOutput;
    if (program.running())
        return "\nthe program runs" + windows;
    const RunResult ended = program.wait(1);
    return "\nthe program has ended (exit status " + std::to_string(ended.exitCode) + ", signal " +
           std::to_string(ended.signal) + ")" + windows + "its stderr:\n" + ended.standardError;
}

long filledPixels(const Window &window) {
    const RunResult filled = xtoolRun({"filled", window.id});
    return filled.exitCode == 0 ? std::atol(filled.standardOutput.c_str()) : -1;
}

std::string screenshot(const std::string &name) {
    const std::filesystem::path folder =
        std::filesystem::path(VELTRANO_BINARY_DIR) / "tests/e2e/screens";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    EXPECT_EQ(xtoolRun({"shot", path}).exitCode, 0) << path;
    return path;
}

std::pair<int, int> screenSize() {
    const RunResult size = xtoolRun({"screen", "0"});
    int width = 0, height = 0;
    std::istringstream(size.standardOutput) >> width >> height;
    return {width, height};
}

class OnXServer : public ::testing::Test {
protected:
    void SetUp() override {
        const char *display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            VELTRANO_SKIP_UNLESS_REQUIRED("no X server: run under xvfb-run (package xvfb)");
    }

    // A clip that takes seconds to convert: a minute of 640 x 480, stored to come out doubled.
    std::string makeLongClip(const std::string &name) {
        clipgen::ClipSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.seconds = 60;
        spec.frameRateNum = 25;
        writeBytes(scratch.settingsFile(), "[EXPORT_SIZE]\nSIZE_INDEX=7\n");
        return makeClip(scratch.file(name), spec);
    }

    std::unique_ptr<RunningProgram> start(const std::vector<std::string> &arguments) {
        RunOptions options;
        options.workingFolder = scratch.path();
        options.environment = {{"XDG_CONFIG_HOME", scratch.settingsHome()},
                               {"QT_QPA_PLATFORM", std::nullopt},
                               {"WAYLAND_DISPLAY", std::nullopt}};
        return std::make_unique<RunningProgram>(programPath(), arguments, options);
    }

    ScratchFolder scratch;
};

// The program converts in short slices and is stopped while it is looked at, so how busy the
// machine is cannot decide how much of the conversion the test sees: each slice moves the bar by
// at most a slice's worth of work, and the whole takes many slices.
class Slices {
public:
    explicit Slices(RunningProgram &program) : m_program(program) {}
    ~Slices() { m_program.resume(); }
    // Lets the program run for a moment; false when it has ended.
    bool next() {
        m_program.resume();
        std::this_thread::sleep_for(50ms);
        return m_program.suspend();
    }

private:
    RunningProgram &m_program;
};

TEST_F(OnXServer, LongConversionShowsTheCentredWindowWithAMovingBarAndClosesAtTheEnd) {
    const std::string clip = makeLongClip("long.mp4");
    ASSERT_FALSE(clip.empty());

    auto program = start({clip});
    std::optional<Window> window;
    std::vector<long> fills; // each new amount of filled bar, while the window is up
    {
        Slices slices(*program);
        for (int i = 0; i < 600 && !window && slices.next(); ++i) // 30 s of the program's time
            window = findWindow(kMainTitle);
        ASSERT_TRUE(window) << "the converter's window did not appear" << screenReport(*program);
        for (int i = 0; i < 3000 && fills.size() < 3 && slices.next(); ++i) {
            const long filled = filledPixels(*window);
            if (filled < 0)
                break; // the window has gone
            if (filled > 0 && (fills.empty() || filled != fills.back())) {
                fills.push_back(filled);
                screenshot(fills.size() == 1 ? "converting-early" : "converting-later");
            }
        }
    }
    const auto [screenWidth, screenHeight] = screenSize();
    EXPECT_NEAR(window->x, (screenWidth - window->width) / 2, 1);
    EXPECT_NEAR(window->y, (screenHeight - window->height) / 2, 1);
    ASSERT_EQ(fills.size(), 3u) << "the conversion ended before the bar was seen moving";
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << "the bar went back";

    const RunResult run = program->wait(300);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_TRUE(waitForWindowGone(kMainTitle));
    EXPECT_TRUE(std::filesystem::exists(clip + ".AVI"));
}

TEST_F(OnXServer, WithoutAMovieTheWindowWaitsAndEscapeClosesIt) {
    auto program = start({});
    const std::optional<Window> window = waitForReadyWindow(kMainTitle);
    ASSERT_TRUE(window) << screenReport(*program);
    // Waiting is the behaviour checked: a while passes and the program must still be there.
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(program->running()) << "the dialog must wait for the Open button";
    screenshot("waiting");
    EXPECT_EQ(filledPixels(*window), 0) << "the bar stays empty";

    ASSERT_EQ(xtoolRun({"key", window->id, "Escape"}).exitCode, 0);
    const RunResult run = program->wait(10);
    EXPECT_FALSE(run.timedOut) << "Esc did not close the dialog";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("veltrano: "), std::string::npos) << run.standardError;
}

// A failure must not look like a success: once the window has gone, one box says why.
TEST_F(OnXServer, AFileThatIsNoMovieEndsWithOneBoxSayingItWasNotConverted) {
    const std::string notes = scratch.file("notes.3gp");
    writeBytes(notes, "These are notes, not a movie.\n");
    auto program = start({notes});
    const std::optional<Window> box = waitForReadyWindow(kMessageBoxTitle);
    ASSERT_TRUE(box) << "no message box" << screenReport(*program);
    EXPECT_FALSE(findWindow(kMainTitle)) << "the box comes after the dialog has ended";
    screenshot("not-converted");
    EXPECT_TRUE(program->running()) << "the box waits for the person";

    ASSERT_EQ(xtoolRun({"key", box->id, "Return"}).exitCode, 0);
    const RunResult run = program->wait(10);
    EXPECT_FALSE(run.timedOut) << "OK did not close the box";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("veltrano: " + notes + ": not a movie"), std::string::npos)
        << run.standardError;
    EXPECT_TRUE(waitForWindowGone(kMessageBoxTitle)) << "one box only";
    EXPECT_FALSE(std::filesystem::exists(notes + ".AVI"));
}

// A damaged source converts (exit 0), but a person at the screen hears that the output is not
// the whole source: after the window has gone, a box with the caution icon names the file.
TEST_F(OnXServer, AConversionWithAWarningEndsWithAWarningBox) {
    clipgen::ClipSpec spec;
    spec.seconds = 10;
    spec.videoBitRate = 400000;
    const std::string clip = makeClip(scratch.file("damaged.3gp"), spec);
    ASSERT_FALSE(clip.empty());
    damageTheMiddle(clip);
    auto program = start({clip});
    const std::optional<Window> box = waitForReadyWindow(kMessageBoxTitle);
    ASSERT_TRUE(box) << "no box for the warning" << screenReport(*program);
    EXPECT_FALSE(findWindow(kMainTitle)) << "the box comes after the dialog has ended";
    screenshot("converted-with-a-warning");
    ASSERT_EQ(xtoolRun({"key", box->id, "Return"}).exitCode, 0);
    const RunResult run = program->wait(10);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find(clip + ": the movie is damaged"), std::string::npos)
        << run.standardError;
    EXPECT_TRUE(std::filesystem::exists(clip + ".AVI"));
}

// The mapped windows with a title other than `except`, as "ID TITLE" lines.
std::vector<std::pair<std::string, std::string>> otherWindows(const std::string &except) {
    std::vector<std::pair<std::string, std::string>> windows;
    std::istringstream lines(xtoolRun({"list", "0"}).standardOutput);
    std::string id, title;
    while (lines >> id && std::getline(lines >> std::ws, title))
        if (title != except)
            windows.emplace_back(id, title);
    return windows;
}

TEST_F(OnXServer, OpenButtonShowsTheOpenDialogAndCancellingItEndsTheProgram) {
    auto program = start({});
    const std::optional<Window> window = waitForReadyWindow(kMainTitle);
    ASSERT_TRUE(window) << screenReport(*program);
    ASSERT_EQ(xtoolRun({"key", window->id, "Return"}).exitCode, 0);
    std::vector<std::pair<std::string, std::string>> others;
    waitFor([&] { return !(others = otherWindows(kMainTitle)).empty(); }, 30s);
    ASSERT_EQ(others.size(), 1u) << "one Open dialog" << screenReport(*program);
    ASSERT_TRUE(waitUntilPainted(others.front().first)) << screenReport(*program);
    screenshot("open-dialog");
    ASSERT_EQ(xtoolRun({"key", others.front().first, "Escape"}).exitCode, 0);
    const RunResult run = program->wait(10);
    EXPECT_FALSE(run.timedOut) << "cancelling the Open dialog ends the program";
    EXPECT_EQ(run.exitCode, 1);
    // Only the settings folder holds anything (Qt's file dialog keeps its state there too).
    EXPECT_EQ(std::filesystem::directory_iterator(scratch.path())->path().filename(), "config");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()),
                            std::filesystem::directory_iterator()),
              1)
        << folderListing(scratch.path());
}

// Opens the system menu with what xtool is asked to do, photographs it, and chooses the About item
// with its mnemonic A; the About box, once it is up. A window that has only just appeared may miss
// the first request.
std::optional<Window> aboutBoxFromTheMenu(const Window &window,
                                          const std::vector<std::string> &openMenu,
                                          const std::string &shot) {
    std::optional<Window> about;
    for (int attempt = 0; attempt < 3 && !about; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(500ms);
        if (xtoolRun(openMenu).exitCode != 0)
            return std::nullopt;
        std::this_thread::sleep_for(700ms);
        screenshot(shot);
        if (xtoolRun({"key", window.id, "a"}).exitCode != 0)
            return std::nullopt;
        about = waitForWindow(kAboutTitle, 3s);
    }
    return about;
}

TEST_F(OnXServer, SystemMenuOpensTheAboutBox) {
    auto program = start({});
    const std::optional<Window> window = waitForReadyWindow(kMainTitle);
    ASSERT_TRUE(window) << screenReport(*program);
    // A right-click in the client area opens the window's system menu.
    const std::optional<Window> about = aboutBoxFromTheMenu(
        *window, {"click", window->id, "20", std::to_string(window->height - 20), "3"},
        "system-menu");
    ASSERT_TRUE(about) << "the About box did not open" << screenReport(*program);
    ASSERT_TRUE(waitUntilPainted(about->id));
    screenshot("about-box");
    EXPECT_NEAR(about->x + about->width / 2, window->x + window->width / 2, 2)
        << "centred over the main dialog";
    ASSERT_EQ(xtoolRun({"key", about->id, "Return"}).exitCode, 0);
    EXPECT_TRUE(waitForWindowGone(kAboutTitle));
    EXPECT_TRUE(program->running()) << "closing the About box leaves the main dialog";

    ASSERT_EQ(xtoolRun({"key", window->id, "Escape"}).exitCode, 0);
    EXPECT_EQ(program->wait(10).exitCode, 1);
}

TEST_F(OnXServer, TheOpenDialogIsJapaneseAndAllFilesListsNamesWithoutADot) {
    writeBytes(scratch.file("CLIP0001"), "a camera's name without a dot\n");
    auto program = start({});
    const std::optional<Window> window = waitForReadyWindow(kMainTitle);
    ASSERT_TRUE(window) << screenReport(*program);
    ASSERT_EQ(xtoolRun({"key", window->id, "Return"}).exitCode, 0);
    const std::optional<Window> dialog = waitForReadyWindow("開く");
    ASSERT_TRUE(dialog) << "no Open dialog titled 開く" << screenReport(*program);
    // The file type list sits at the dialog's foot; its last entry is "All Files (*.*)".
    ASSERT_EQ(xtoolRun({"click", dialog->id, std::to_string(dialog->width / 2),
                        std::to_string(dialog->height - 24), "1"})
                  .exitCode,
              0);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(xtoolRun({"key", dialog->id, "End"}).exitCode, 0);
    ASSERT_EQ(xtoolRun({"key", dialog->id, "Return"}).exitCode, 0);
    std::this_thread::sleep_for(700ms);
    screenshot("open-dialog-all-files");
    ASSERT_EQ(xtoolRun({"key", dialog->id, "Escape"}).exitCode, 0);
    EXPECT_EQ(program->wait(10).exitCode, 1);
}

// Files dropped on the waiting window as a file manager drags them (XDND): each converts in turn
// in the same window, which then closes; one box names every file that was not converted; a drop
// while a conversion runs is refused.
TEST_F(OnXServer, DroppedFilesConvertInTurnAndEveryFailureIsTold) {
    const std::string first = makeLongClip("first.mp4");
    const std::string odd = makeClip(scratch.file("clip\xFF.3gp"), {}); // a name not in UTF-8
    const std::string vanishing = makeClip(scratch.file("vanishing.3gp"), {});
    ASSERT_FALSE(first.empty() || odd.empty() || vanishing.empty());
    const std::string notes = scratch.file("notes.txt");
    writeBytes(notes, "These are notes, not a movie.\n");
    const std::string folder = scratch.file("folder");
    std::filesystem::create_directory(folder);

    auto program = start({});
    const std::optional<Window> window = waitForReadyWindow(kMainTitle);
    ASSERT_TRUE(window) << screenReport(*program);
    ASSERT_EQ(xtoolRun({"drop", window->id, first, notes, odd, folder, vanishing}).exitCode, 0)
        << "the waiting window refused the drop";
    std::filesystem::remove(vanishing); // gone before its turn comes
    ASSERT_TRUE(waitFor([&] { return filledPixels(*window) > 0; }, 30s))
        << "the bar did not move for the first file" << screenReport(*program);
    screenshot("dropped-converting");
    EXPECT_EQ(xtoolRun({"drop", window->id, odd}).exitCode, 3) << "taken while converting";

    const std::optional<Window> box = waitForReadyWindow(kMessageBoxTitle, 120s);
    ASSERT_TRUE(box) << "no message box for the files that were not converted"
                     << screenReport(*program);
    EXPECT_FALSE(findWindow(kMainTitle)) << "the window closes once every file had its turn";
    screenshot("dropped-not-converted");
    ASSERT_EQ(xtoolRun({"key", box->id, "Return"}).exitCode, 0);
    const RunResult run = program->wait(10);
    EXPECT_EQ(run.exitCode, 1) << "not every file was converted";
    for (const std::string &failed : {notes, folder, vanishing}) {
        EXPECT_NE(run.standardError.find("veltrano: " + failed + ": "), std::string::npos)
            << run.standardError;
        EXPECT_FALSE(std::filesystem::exists(failed + ".AVI")) << failed;
    }
    EXPECT_TRUE(std::filesystem::exists(first + ".AVI"));
    EXPECT_TRUE(std::filesystem::exists(odd + ".AVI")) << "the name's bytes came through the drop";
}

// The same X server with a real window manager, openbox, which takes Alt+Space and Alt+F4 and the
// title bar's menu for itself, as the desktops people use do.
class OnDesktop : public OnXServer {
protected:
    void SetUp() override {
        OnXServer::SetUp();
        if (IsSkipped())
            return;
        const char *openbox = "/usr/bin/openbox";
        if (!std::filesystem::exists(openbox))
            VELTRANO_SKIP_UNLESS_REQUIRED(
                "no window manager: install openbox (tools/install-deps)");
        RunOptions options;
        options.workingFolder = scratch.path();
        options.environment = {{"XDG_CONFIG_HOME", scratch.settingsHome()}};
        m_windowManager = std::make_unique<RunningProgram>(
            openbox, std::vector<std::string>{"--sm-disable"}, options);
        ASSERT_TRUE(waitFor(
            [] {
                return xtoolRun({"wm", "0"}).exitCode == 0;
            },
            20s))
            << "openbox did not come up";
    }
    void TearDown() override {
        if (m_windowManager) {
            m_windowManager->kill(SIGTERM);
            m_windowManager->wait(10);
        }
    }

    std::unique_ptr<RunningProgram> m_windowManager;
};

// The program's system menu is reached from the keyboard where the window manager keeps Alt+Space:
// Shift+F10 and the Menu key open it, its About item opens the About box, and its Move takes the
// arrow keys.
TEST_F(OnDesktop, ShiftF10AndTheMenuKeyOpenTheSystemMenuWhoseMoveTakesTheArrowKeys) {
    auto program = start({});
    const std::optional<Window> window = waitForReadyWindow(kMainTitle);
    ASSERT_TRUE(window) << screenReport(*program);
    EXPECT_EQ(xtoolRun({"wm", "0"}).standardOutput, "Openbox\n");

    const std::optional<Window> about =
        aboutBoxFromTheMenu(*window, {"key", window->id, "F10", "shift"}, "desktop-system-menu");
    ASSERT_TRUE(about) << "Shift+F10 did not open the menu's About item" << screenReport(*program);
    ASSERT_TRUE(waitUntilPainted(about->id));
    screenshot("desktop-about-box");
    ASSERT_EQ(xtoolRun({"key", about->id, "Return"}).exitCode, 0);
    ASSERT_TRUE(waitForWindowGone(kAboutTitle));

    const Window before = *findWindow(kMainTitle);
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        ASSERT_EQ(xtoolRun({"key", window->id, "Menu"}).exitCode, 0);
        std::this_thread::sleep_for(700ms);
        ASSERT_EQ(xtoolRun({"key", window->id, "m"}).exitCode, 0); // 移動(&M)
        std::this_thread::sleep_for(300ms);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(xtoolRun({"key", window->id, "Right"}).exitCode, 0);
        ASSERT_EQ(xtoolRun({"key", window->id, "Return"}).exitCode, 0);
        moved = waitFor(
            [&] {
                const std::optional<Window> now = findWindow(kMainTitle);
                return now && now->x > before.x;
            },
            3s);
    }
    ASSERT_TRUE(moved) << "移動 did not move the window" << screenReport(*program);
    const Window after = *findWindow(kMainTitle);
    EXPECT_EQ((after.x - before.x) % 32, 0) << "four steps of 8 pixels each try";
    EXPECT_EQ(after.y, before.y);
    EXPECT_TRUE(program->running()) << "Return ended the move, not the dialog";

    ASSERT_EQ(xtoolRun({"key", window->id, "Escape"}).exitCode, 0);
    EXPECT_EQ(program->wait(10).exitCode, 1);
}

// Esc, or the close box as the window manager passes it on, during a long conversion cancels it
// exactly as a signal does: the partial file goes, the older output stays, the settings are
// written, and the run ends with exit 1 and "cancelled" on stderr, without a box.
TEST_F(OnDesktop, EscOrTheCloseBoxDuringAConversionCancelsIt) {
    const std::string clip = makeLongClip("long.mp4");
    ASSERT_FALSE(clip.empty());
    const std::string output = clip + ".AVI";
    for (const char *request : {"Escape", "close"}) {
        SCOPED_TRACE(request);
        writeBytes(output, "an older conversion\n");
        writeBytes(scratch.settingsFile(), "[EXPORT_SIZE]\nSIZE_INDEX=7\n");
        auto program = start({clip});
        const std::optional<Window> window = waitForWindow(kMainTitle);
        ASSERT_TRUE(window) << screenReport(*program);
        ASSERT_TRUE(waitFor([&] { return filledPixels(*window) > 0; }, 60s))
            << "the bar did not move" << screenReport(*program);
        const RunResult sent = std::string(request) == "close"
                                   ? xtoolRun({"close", window->id})
                                   : xtoolRun({"key", window->id, request});
        ASSERT_EQ(sent.exitCode, 0);
        const RunResult run = program->wait(60);
        EXPECT_FALSE(run.timedOut) << "no box waits for a person" << screenReport(*program);
        EXPECT_EQ(run.exitCode, 1) << run.standardError;
        EXPECT_NE(run.standardError.find("veltrano: " + output + ": the export was cancelled"),
                  std::string::npos)
            << run.standardError;
        EXPECT_EQ(readBytes(output), "an older conversion\n") << "the older output is kept";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()),
                                std::filesystem::directory_iterator()),
                  3)
            << "no partial file: " << folderListing(scratch.path());
        EXPECT_NE(readBytes(scratch.settingsFile()).value_or("").find("FRAAME_RATE"),
                  std::string::npos)
            << "the settings were written";
    }
}

} // namespace
