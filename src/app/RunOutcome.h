// How a run of the converter ends for the process: its exit status and the one line that tells a
// person on the terminal why no output was written.
#pragma once

#include <string>

#include "platform/MovieReport.h"

struct RunOutcome {
    int exitCode;        // 0: the output was written; 1: the run ended without one
    std::string message; // the line for stderr, empty when there is nothing to say
};

inline constexpr int kExitConverted = 0;
inline constexpr int kExitNotConverted = 1;

// What the movie platform recorded during the run decides the outcome.
RunOutcome DescribeRunOutcome(const veltrano::platform::MovieReport &report);
