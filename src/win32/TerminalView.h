// What a person at a terminal sees when there is no display: the progress bar as one line on
// stderr, rewritten in place on a terminal and as a few plain lines otherwise, and the texts of
// message boxes.
#pragma once

#include <cstdio>
#include <string>

namespace veltrano::win32 {

class TerminalView {
public:
    TerminalView(std::FILE *out, bool isTerminal) : m_out(out), m_isTerminal(isTerminal) {}

    // percent: 0..100. On a terminal the line changes with every percent; otherwise one line is
    // written at each quarter reached.
    void showProgress(const std::string &title, int percent);
    // Ends the progress line, if one is being shown.
    void endProgress();
    void showMessage(const std::string &title, const std::string &text);
    void showLine(const std::string &text);

private:
    std::FILE *m_out;
    bool m_isTerminal;
    bool m_lineOpen = false;
    int m_shownPercent = -1;
};

// The view when windows run without a display; null on a display.
TerminalView *terminalView();
void setTerminalView(TerminalView *view);

} // namespace veltrano::win32
