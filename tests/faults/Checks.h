// What a fault test asks of the files the program leaves behind.
#pragma once

#include <string>
#include <vector>

#include "faults/Subprocess.h"

namespace veltrano::faults {

// Empty when `path` is a finished AVI file: a RIFF 'AVI ' whose size field covers the whole file
// and that ends with its index, which the muxer writes last; else what is wrong with it.
std::string aviProblem(const std::string &path);

// The number of video frames in a finished AVI file's index; -1 when there is no index.
int aviVideoFrames(const std::string &path);

// Empty when the settings file holds each of its six keys exactly once, in its section, with an
// integer value; else one line per problem. Read without the program's own INI code.
std::vector<std::string> settingsProblems(const std::string &path);

// How the run ended, for failure messages.
std::string describe(const Outcome &outcome);

} // namespace veltrano::faults
