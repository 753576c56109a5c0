// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a person at a terminal sees when there is no display: the progress bar as one line on
// stderr, rewritten in place on a terminal and as a few plain lines otherwise, and the texts of
// message boxes.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "win32/ProgressEstimate.h"
#include "win32/WinHost.h"

namespace veltrano::win32 {

class TerminalView {
public:
    using Clock = std::function<ProgressEstimate::Clock::time_point()>;
    // The terminal's width in columns; without one, the width `out` has as a terminal (80 when
    // it cannot tell).
    using Columns = std::function<int()>;

    TerminalView(std::FILE *out, bool isTerminal, Clock clock = ProgressEstimate::Clock::now,
                 Columns columns = {});
    ~TerminalView(); // ends a line still open
    TerminalView(const TerminalView &) = delete;
    TerminalView &operator=(const TerminalView &) = delete;

    // percent: 0..100. On a terminal the line shows the bar, the percentage, the time spent and,
    // once it can be judged, the time left, from the bar's first move on (its first position alone
    // draws nothing); otherwise one line is written at each quarter reached.
    void showProgress(const std::string &title, int percent);
    // The bar has gone. On a terminal its line stays open for what the work came to.
    void endProgress();
    // Ends the terminal's progress line, with `note` (e.g. the file written) after it when given.
    void finishLine(const std::string &note);
    void showMessage(const std::string &title, const std::string &text);
    void showLine(const std::string &text);

private:
    bool holdsFirstPosition(int percent);
    std::string terminalLine(const std::string &title, int percent) const;
    void breakLine();
    // Writes and flushes; a stream that failed (a pipe whose reader is gone) gets nothing more,
    // and the work goes on.
    void write(const std::string &text);

    std::FILE *m_out;
    bool m_isTerminal;
    Clock m_clock;
    Columns m_columns;
    bool m_lineOpen = false;
    bool m_barGone = false;
    bool m_broken = false;
    bool m_barDrawn = false;          // since the view started or its last line was finished
    std::optional<int> m_heldPercent; // the first position, until the bar moves
    int m_shownPercent = -1;
    std::string m_shownLine;
    ProgressEstimate m_estimate;
};

// The view when windows run without a display; null on a display.
TerminalView *terminalView();
void setTerminalView(TerminalView *view);

} // namespace veltrano::win32
