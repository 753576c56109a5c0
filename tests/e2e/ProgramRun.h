// Runs the built veltrano program as a user's shell would, and collects how it ended.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltrano::e2e {

struct RunResult {
    int exitCode = -1; // -1 when it did not exit normally (killed, timed out)
    bool timedOut = false;
    std::string standardError;
};

struct RunOptions {
    std::string workingFolder = "."; // where the program starts
    // Environment changes: a value sets the variable, nothing removes it.
    std::map<std::string, std::optional<std::string>> environment;
    int timeoutSeconds = 120;
};

// The built program: $build/src/app/veltrano.
std::string programPath();

// Runs `program` with `arguments` (not through a shell) and waits for it.
RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options);

// The environment of a headless run: no display of any kind, settings in `settingsFolder`.
RunOptions headless(const std::string& settingsFolder);

} // namespace veltrano::e2e
