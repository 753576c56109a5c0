// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Without a display: the choice of the offscreen platform, and what the terminal view writes.
#include "win32/TerminalView.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "win32/FileFilters.h"
#include "win32/WindowSystem.h"

namespace veltrano::test {
namespace {

using win32::DisplayMode;

// A platform the user chose decides: one that shows nothing gets the terminal view even beside a
// display, any other stays as chosen.
TEST(DisplayChoice, TheTerminalWithoutADisplayOrOnAPlatformThatShowsNothing) {
    struct Case {
        const char *display;
        const char *wayland;
        const char *platform;
        DisplayMode expected;
    };
    for (Case c : {Case{nullptr, nullptr, nullptr, DisplayMode::Terminal},
                   Case{"", "", "", DisplayMode::Terminal},
                   Case{":0", nullptr, nullptr, DisplayMode::Screen},
                   Case{nullptr, "wayland-0", nullptr, DisplayMode::Screen},
                   Case{nullptr, nullptr, "xcb", DisplayMode::Screen},
                   Case{nullptr, nullptr, "wayland;xcb", DisplayMode::Screen},
                   Case{nullptr, nullptr, "offscreen", DisplayMode::Terminal},
                   Case{":0", nullptr, "offscreen", DisplayMode::Terminal},
                   Case{nullptr, "wayland-0", "minimal", DisplayMode::Terminal},
                   Case{nullptr, nullptr, "offscreen:fontconfig", DisplayMode::Terminal},
                   Case{nullptr, nullptr, "minimal;xcb", DisplayMode::Terminal},
                   Case{":0", nullptr, "xcb;offscreen", DisplayMode::Screen}}) {
        EXPECT_EQ(win32::chooseDisplayMode(c.display, c.wayland, c.platform), c.expected)
            << (c.platform ? c.platform : "no platform");
    }
}

// What the view writes into a memory stream.
class Captured {
public:
    Captured() : m_stream(open_memstream(&m_buffer, &m_size)) {}
    ~Captured() {
        std::fclose(m_stream);
        std::free(m_buffer);
    }
    std::FILE *stream() const { return m_stream; }
    std::string text() {
        std::fflush(m_stream);
        return std::string(m_buffer, m_size);
    }

private:
    char *m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE *m_stream;
};

// A clock the test moves by hand.
class FakeClock {
public:
    win32::TerminalView::Clock clock() {
        return [this] { return m_now; };
    }
    void advance(int seconds) { m_now += std::chrono::seconds(seconds); }

private:
    win32::ProgressEstimate::Clock::time_point m_now{};
};

TEST(TerminalView, OnATerminalOneLineShowsBarTimeSpentTimeLeftAndAtTheEndTheFile) {
    Captured out;
    FakeClock time;
    {
        win32::TerminalView view(out.stream(), true, time.clock());
        view.showProgress("変換", 5); // the start: drawn once the bar moves
        view.showProgress("変換", 5);
        time.advance(1);
        view.showProgress("変換", 6); // too soon to judge the pace
        time.advance(20);
        view.showProgress("変換", 8); // 2 points in 20 s since it moved: 92 more take 920 s
        time.advance(20);
        view.showProgress("変換", 100);
        view.endProgress();
        view.finishLine("/clips/a.3gp.AVI");
    }
    EXPECT_EQ(out.text(), "\r変換 [#.............................]   6%  経過 0:01"
                          "\r変換 [##............................]   8%  経過 0:21  残り 15:20"
                          "\r変換 [##############################] 100%  経過 0:41  残り 0:00"
                          " " // a blank over the longer line before
                          "  → /clips/a.3gp.AVI\n");
}

// A line wider than the terminal wraps, and each rewrite then leaves its first row behind: the
// bar gives up what the window's title and the times take on an 80-column terminal.
TEST(TerminalView, TheLineFitsTheTerminalsWidth) {
    Captured out;
    FakeClock time;
    {
        win32::TerminalView view(out.stream(), true, time.clock(), [] { return 80; });
        view.showProgress("３GPP & MPEG4をAVIに変換", 5);
        time.advance(1);
        view.showProgress("３GPP & MPEG4をAVIに変換", 6);
        time.advance(20);
        view.showProgress("３GPP & MPEG4をAVIに変換", 50);
    }
    EXPECT_EQ(out.text(),
              "\r３GPP & MPEG4をAVIに変換 [#.............................]   6%  経過 0:01"
              "\r３GPP & MPEG4をAVIに変換 [############.............]  50%  経過 0:21  残り 0:23"
              "\n"); // 79 columns: 24 for the title, 25 for the bar
}

// However narrow the terminal, the bar keeps a width that still shows the progress; the line then
// wraps, as nothing shorter tells as much.
TEST(TerminalView, TheBarNarrowsWithTheTerminalToItsFloor) {
    const struct {
        int columns;
        std::size_t bar;
    } cases[] = {{200, 30}, {60, 16}, {55, 11}, {40, 10}, {1, 10}, {0, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns");
        Captured out;
        FakeClock time;
        {
            win32::TerminalView view(out.stream(), true, time.clock(), [&] { return c.columns; });
            view.showProgress("３GPP & MPEG4をAVIに変換", 5); // drawn once the bar moves
            view.showProgress("３GPP & MPEG4をAVIに変換", 50);
        }
        const std::string line = out.text();
        const std::size_t open = line.find(" [") + 2;
        const std::size_t close = line.find("]  50%  経過 0:00\n");
        ASSERT_NE(close, std::string::npos) << line;
        EXPECT_EQ(line.substr(open, close - open),
                  std::string(c.bar / 2, '#') + std::string(c.bar - c.bar / 2, '.'));
    }
}

TEST(TerminalView, ALineLeftOpenEndsOnceWithoutANote) {
    Captured out;
    FakeClock time;
    {
        win32::TerminalView view(out.stream(), true, time.clock());
        view.showProgress("変換", 39);
        view.showProgress("変換", 40);
        view.endProgress();
        view.finishLine({}); // a failed export names no file
    }
    EXPECT_EQ(out.text(), "\r変換 [############..................]  40%  経過 0:00\n");
}

// A file that cannot be opened: the program has put the bar at its start, then the run ends
// with its message, and no bar was ever drawn; the same for the next file of several.
TEST(TerminalView, ABarThatNeverMovedIsNotDrawn) {
    Captured out;
    {
        win32::TerminalView view(out.stream(), true);
        for (int file = 0; file < 2; ++file) {
            view.showProgress("変換", 5);
            view.endProgress();
            view.finishLine({});
        }
        view.showLine("veltrano: /clips/notes.3gp: not a movie the platform can open");
    }
    EXPECT_EQ(out.text(), "veltrano: /clips/notes.3gp: not a movie the platform can open\n");
}

TEST(TerminalView, ElsewhereOnlyEachQuarterIsAPlainLine) {
    Captured out;
    {
        win32::TerminalView view(out.stream(), false);
        for (int percent : {5, 10, 26, 27, 53, 99, 100, 100}) {
            view.showProgress("変換", percent);
        }
        view.endProgress();
        view.finishLine("/clips/a.3gp.AVI");
    }
    EXPECT_EQ(out.text(), "変換: 25%\n変換: 50%\n変換: 75%\n変換: 100%\n");
}

TEST(TerminalView, AMessageEndsTheProgressLineFirstAndTheBarGoesOnBelow) {
    Captured out;
    FakeClock time;
    {
        win32::TerminalView view(out.stream(), true, time.clock());
        view.showProgress("変換", 49);
        view.showProgress("変換", 50);
        time.advance(2);
        view.showMessage("veltrano", "整数を入力してください。");
        view.showProgress("変換", 50);
    }
    EXPECT_EQ(out.text(), "\r変換 [###############...............]  50%  経過 0:00\n"
                          "veltrano: 整数を入力してください。\n"
                          "\r変換 [###############...............]  50%  経過 0:02\n");
}

TEST(ProgressEstimate, DurationsReadAsMinutesOrHours) {
    using std::chrono::seconds;
    EXPECT_EQ(win32::formatDuration(seconds(7)), "0:07");
    EXPECT_EQ(win32::formatDuration(seconds(750)), "12:30");
    EXPECT_EQ(win32::formatDuration(seconds(3723)), "1:02:03");
    EXPECT_EQ(win32::formatDuration(seconds(-3)), "0:00");
}

TEST(ProgressEstimate, TheTimeLeftFollowsThePaceSinceTheBarFirstMoved) {
    win32::ProgressEstimate estimate;
    const auto start = win32::ProgressEstimate::Clock::time_point{};
    estimate.report(5, start);
    estimate.report(5, start + std::chrono::seconds(30)); // set up, not moving: no guess
    EXPECT_FALSE(estimate.left());
    estimate.report(10, start + std::chrono::seconds(31)); // the jump to the bar's floor
    EXPECT_FALSE(estimate.left());
    estimate.report(55, start + std::chrono::seconds(76)); // 45 points in 45 s
    ASSERT_TRUE(estimate.left());
    EXPECT_EQ(estimate.left()->count(), 45);
    EXPECT_EQ(estimate.spent().count(), 76);
}

// "*.*" is every file on Windows, a name without a dot too.
TEST(FileFilters, PairsBecomeQtFiltersInTheirOrder) {
    const char pairs[] = "3GPPファイル(*.3gp)\0*.3gp\0All Files (*.*)\0*.*\0Movies\0*.mp4;*.mov\0";
    std::vector<win32::FileFilter> filters = win32::readFilterPairs(pairs);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[2].patterns, "*.mp4;*.mov");
    EXPECT_EQ(win32::qtNameFilters(filters),
              QStringList(
                  {"3GPPファイル(*.3gp) (*.3gp)", "All Files (*.*) (*)", "Movies (*.mp4 *.mov)"}));
    EXPECT_TRUE(win32::readFilterPairs(nullptr).empty());
    EXPECT_EQ(win32::readFilterPairs("Odd\0").size(), 1u) << "a text without its pattern";
}

TEST(FileFilters, TheDefaultExtensionLosesItsWildcardAndDot) {
    EXPECT_EQ(win32::defaultSuffix("*.mov"), QString("mov"));
    EXPECT_EQ(win32::defaultSuffix(".avi"), QString("avi"));
    EXPECT_EQ(win32::defaultSuffix("3gp"), QString("3gp"));
    EXPECT_EQ(win32::defaultSuffix(nullptr), QString());
}

} // namespace
} // namespace veltrano::test
