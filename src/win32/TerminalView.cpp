#include "win32/TerminalView.h"

#include <algorithm>

namespace veltrano::win32 {
namespace {

constexpr int kBarWidth = 30;
constexpr int kPlainStep = 25;

TerminalView *&currentView() {
    static TerminalView *view = nullptr;
    return view;
}

} // namespace

TerminalView::~TerminalView() {
    finishLine({});
}

void TerminalView::showProgress(const std::string &title, int percent) {
    percent = std::clamp(percent, 0, 100);
    if (m_isTerminal) {
        if (m_barGone)
            finishLine({});
        m_estimate.report(percent, m_clock());
        const std::string line = terminalLine(title, percent);
        if (line == m_shownLine && m_lineOpen)
            return;
        // Blanks over what a longer line before left behind.
        const std::size_t blanks =
            m_lineOpen && m_shownLine.size() > line.size() ? m_shownLine.size() - line.size() : 0;
        write("\r" + line + std::string(blanks, ' '));
        m_lineOpen = true;
        m_shownLine = line;
        return;
    }
    int step = percent / kPlainStep * kPlainStep;
    if (step > 0 && step > m_shownPercent) {
        write(title + ": " + std::to_string(step) + "%\n");
        m_shownPercent = step;
    }
}

std::string TerminalView::terminalLine(const std::string &title, int percent) const {
    const int filled = percent * kBarWidth / 100;
    char figure[8];
    std::snprintf(figure, sizeof figure, "%3d%%", percent);
    std::string line = title + " [" + std::string(filled, '#') +
                       std::string(kBarWidth - filled, '.') + "] " + figure + "  経過 " +
                       formatDuration(m_estimate.spent());
    if (const auto left = m_estimate.left())
        line += "  残り " + formatDuration(*left);
    return line;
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
