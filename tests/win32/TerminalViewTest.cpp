// Without a display: the choice of the offscreen platform, and what the terminal view writes.
#include "win32/TerminalView.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "win32/FileFilters.h"
#include "win32/WindowSystem.h"

namespace veltrano::test {
namespace {

using win32::DisplayMode;

TEST(DisplayChoice, TheTerminalOnlyWithoutAnyDisplayOrChosenPlatform) {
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
                   Case{nullptr, nullptr, "offscreen", DisplayMode::Screen}}) {
        EXPECT_EQ(win32::chooseDisplayMode(c.display, c.wayland, c.platform), c.expected);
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

TEST(TerminalView, OnATerminalTheProgressIsOneLineRewrittenInPlace) {
    Captured out;
    win32::TerminalView view(out.stream(), true);
    view.showProgress("変換", 5);
    view.showProgress("変換", 5); // unchanged: nothing more
    view.showProgress("変換", 100);
    view.endProgress();
    EXPECT_EQ(out.text(), "\r変換 [#.............................]   5%"
                          "\r変換 [##############################] 100%\n");
}

TEST(TerminalView, ElsewhereOnlyEachQuarterIsAPlainLine) {
    Captured out;
    win32::TerminalView view(out.stream(), false);
    for (int percent : {5, 10, 26, 27, 53, 99, 100, 100}) {
        view.showProgress("変換", percent);
    }
    view.endProgress();
    EXPECT_EQ(out.text(), "変換: 25%\n変換: 50%\n変換: 75%\n変換: 100%\n");
}

TEST(TerminalView, AMessageEndsTheProgressLineFirst) {
    Captured out;
    win32::TerminalView view(out.stream(), true);
    view.showProgress("変換", 50);
    view.showMessage("veltrano", "整数を入力してください。");
    EXPECT_EQ(out.text(), "\r変換 [###############...............]  50%\n"
                          "veltrano: 整数を入力してください。\n");
}

TEST(FileFilters, PairsBecomeQtFiltersInTheirOrder) {
    const char pairs[] = "3GPPファイル(*.3gp)\0*.3gp\0All Files (*.*)\0*.*\0Movies\0*.mp4;*.mov\0";
    std::vector<win32::FileFilter> filters = win32::readFilterPairs(pairs);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[2].patterns, "*.mp4;*.mov");
    EXPECT_EQ(win32::qtNameFilters(filters),
              QStringList({"3GPPファイル(*.3gp) (*.3gp)", "All Files (*.*) (*.*)",
                           "Movies (*.mp4 *.mov)"}));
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
