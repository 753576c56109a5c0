// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a run of the converter ends for the process: its exit status, the one line that tells a
// person on the terminal why no output was written, and what a person at a display is told.
#pragma once

#include <string>
#include <vector>

#include "platform/MovieReport.h"

// What became of one file, as far as a person must hear of it.
enum class FileResult {
    Converted,             // written as the source holds it
    ConvertedWithWarnings, // written, yet not all of the source could be taken over
    NotConverted,          // nothing written, for a reason the person did not choose
    Stopped,               // nothing written: a signal, or the person, stopped it
    NothingAsked,          // no file was named: the person closed the window or chose none
};

struct RunOutcome {
    int exitCode = 1;    // 0: the output was written; 1: the run ended without one; 128 plus
                         // the signal when a signal stopped the export
    std::string message; // the line for stderr, empty when there is nothing to say
    // The text of the message box a person at a display gets; empty when every output was written
    // as the source holds it or the person ended the run (no file chosen, window closed, cancel).
    std::string notice;
    std::string written;      // the output file, when it was written, as the terminal shows it
    bool noticeWarns = false; // the box tells only of files converted with a warning
    FileResult result = FileResult::NothingAsked; // of one file; of a batch, unused
    std::string filePart;                         // one file's part of a box of several
};

inline constexpr int kExitConverted = 0;
inline constexpr int kExitNotConverted = 1;

// What the movie platform recorded during the run decides the outcome.
RunOutcome DescribeRunOutcome(const veltrano::platform::MovieReport &report);

// Several files dropped on the window convert one after another, each with its own outcome. The
// run converted only when every one of them did; each failure keeps its line, and the one notice
// says how many were converted, then names those that were not and those converted with a
// warning. A signal or the person's cancel that stopped one of them gives the run its status and
// no notice. No outcomes at all is a run that converted nothing.
RunOutcome CombineRunOutcomes(const std::vector<RunOutcome> &outcomes);

// The line for stderr before the start-up checks end the process: the platform's recorded
// reason, else `fallback`.
std::string DescribeStartUpFailure(const veltrano::platform::MovieReport &report,
                                   const char *fallback);
