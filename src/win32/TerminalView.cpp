// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/TerminalView.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <sys/ioctl.h>
#include <unistd.h>

namespace veltrano::win32 {
namespace {

constexpr int kBarWidth = 30;
constexpr int kNarrowestBar = 10;
constexpr int kPlainStep = 25;
constexpr int kUsualColumns = 80;

int columnsOf(std::FILE *out) {
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kUsualColumns;
}

// The East Asian wide and fullwidth characters, which take two columns.
constexpr std::pair<char32_t, char32_t> kWideRanges[] = {
    {0x1100, 0x115F}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
};

// Columns the UTF-8 text takes on a terminal.
int displayWidth(const std::string &text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        const bool wide =
            std::any_of(std::begin(kWideRanges), std::end(kWideRanges), [code](const auto &range) {
                return code >= range.first && code <= range.second;
            });
        width += wide ? 2 : 1;
        i += length;
    }
    return width;
}

TerminalView *&currentView() {
    static TerminalView *view = nullptr;
    return view;
}

} // namespace

TerminalView::TerminalView(std::FILE *out, bool isTerminal, Clock clock, Columns columns)
    : m_out(out), m_isTerminal(isTerminal), m_clock(std::move(clock)),
      m_columns(columns ? std::move(columns) : [out] { return columnsOf(out); }) {}

TerminalView::~TerminalView() {
    finishLine({});
}

void TerminalView::showProgress(const std::string &title, int percent) {
    percent = std::clamp(percent, 0, 100);
    if (m_isTerminal) {
        if (m_barGone)
            finishLine({});
        m_estimate.report(percent, m_clock());
        if (holdsFirstPosition(percent))
            return;
        const std::string line = terminalLine(title, percent);
        if (line == m_shownLine && m_lineOpen)
            return;
        // Blanks over what a longer line before left behind.
        const std::size_t blanks =
            m_lineOpen && m_shownLine.size() > line.size() ? m_shownLine.size() - line.size() : 0;
        write("\r" + line + std::string(blanks, ' '));
        m_lineOpen = true;
        m_barDrawn = true;
        m_shownLine = line;
        return;
    }
    int step = percent / kPlainStep * kPlainStep;
    if (step > 0 && step > m_shownPercent) {
        write(title + ": " + std::to_string(step) + "%\n");
        m_shownPercent = step;
    }
}

// The program puts a bar at its start before it knows that the work can begin: a file that cannot
// be opened then ends the run with a message and no bar. So the bar is drawn once it moves.
bool TerminalView::holdsFirstPosition(int percent) {
    if (m_barDrawn)
        return false;
    if (!m_heldPercent)
        m_heldPercent = percent;
    return *m_heldPercent == percent;
}

std::string TerminalView::terminalLine(const std::string &title, int percent) const {
    char figure[8];
    std::snprintf(figure, sizeof figure, "%3d%%", percent);
    std::string times = "  経過 " + formatDuration(m_estimate.spent());
    if (const auto left = m_estimate.left())
        times += "  残り " + formatDuration(*left);
    const std::string after = std::string("] ") + figure + times;
    // A line as wide as the terminal wraps, and the next rewrite would leave its first row.
    const int room = m_columns() - 1 - displayWidth(title + " [" + after);
    const int bar = std::clamp(room, kNarrowestBar, kBarWidth);
    const int filled = percent * bar / 100;
    return title + " [" + std::string(filled, '#') + std::string(bar - filled, '.') + after;
}

void TerminalView::endProgress() {
    m_shownPercent = -1;
    m_barGone = m_lineOpen;
}

void TerminalView::finishLine(const std::string &note) {
    if (m_lineOpen && !note.empty())
        write("  → " + note);
    breakLine();
    m_barGone = false;
    m_barDrawn = false;
    m_heldPercent.reset();
    m_estimate = {};
}

void TerminalView::breakLine() {
    if (m_lineOpen) {
        write("\n");
    }
    m_lineOpen = false;
    m_shownLine.clear();
}

void TerminalView::showMessage(const std::string &title, const std::string &text) {
    showLine(title + ": " + text);
}

// A message in the middle of the work breaks the line; the bar is drawn afresh below it.
void TerminalView::showLine(const std::string &text) {
    if (m_barGone)
        finishLine({});
    else
        breakLine();
    write(text + "\n");
}

void TerminalView::write(const std::string &text) {
    if (m_broken)
        return;
    std::fputs(text.c_str(), m_out);
    m_broken = std::fflush(m_out) != 0 || std::ferror(m_out) != 0;
}

TerminalView *terminalView() {
    return currentView();
}

void setTerminalView(TerminalView *view) {
    currentView() = view;
}

bool showTerminalLine(const char *text) {
    if (!currentView()) {
        return false;
    }
    currentView()->showLine(text);
    return true;
}

bool finishTerminalLine(const char *note) {
    if (!currentView()) {
        return false;
    }
    currentView()->finishLine(note);
    return true;
}

} // namespace veltrano::win32
