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

void TerminalView::showProgress(const std::string &title, int percent) {
    percent = std::clamp(percent, 0, 100);
    if (m_isTerminal) {
        if (percent == m_shownPercent && m_lineOpen) {
            return;
        }
        int filled = percent * kBarWidth / 100;
        std::fprintf(m_out, "\r%s [%s%s] %3d%%", title.c_str(), std::string(filled, '#').c_str(),
                     std::string(kBarWidth - filled, '.').c_str(), percent);
        std::fflush(m_out);
        m_lineOpen = true;
        m_shownPercent = percent;
        return;
    }
    int step = percent / kPlainStep * kPlainStep;
    if (step > 0 && step > m_shownPercent) {
        std::fprintf(m_out, "%s: %d%%\n", title.c_str(), step);
        std::fflush(m_out);
        m_shownPercent = step;
    }
}

void TerminalView::endProgress() {
    if (m_lineOpen) {
        std::fputc('\n', m_out);
        std::fflush(m_out);
    }
    m_lineOpen = false;
    m_shownPercent = -1;
}

void TerminalView::showMessage(const std::string &title, const std::string &text) {
    showLine(title + ": " + text);
}

void TerminalView::showLine(const std::string &text) {
    bool resumeProgress = m_lineOpen;
    if (m_lineOpen) {
        std::fputc('\n', m_out);
        m_lineOpen = false;
    }
    std::fprintf(m_out, "%s\n", text.c_str());
    std::fflush(m_out);
    if (resumeProgress) {
        m_shownPercent = -1;
    }
}

TerminalView *terminalView() {
    return currentView();
}

void setTerminalView(TerminalView *view) {
    currentView() = view;
}

} // namespace veltrano::win32
