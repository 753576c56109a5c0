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
    std::string standardOutput;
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

// A program started and not yet waited for.
class RunningProgram {
public:
    RunningProgram(const std::string &program, const std::vector<std::string> &arguments,
                   const RunOptions &options);
    ~RunningProgram(); // kills it when it still runs
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    bool running();
    // Stops it (every thread) until resume(), so that it gets no further while it is looked at;
    // false when it has ended.
    bool suspend();
    void resume();
    // Waits until it ends or `timeoutSeconds` pass (then it is killed).
    RunResult wait(int timeoutSeconds);

private:
    void collect(int timeoutMilliseconds);

    int m_pid = -1;
    int m_output = -1;
    int m_error = -1;
    bool m_exited = false;
    int m_status = 0;
    RunResult m_result;
};

// Runs `program` with `arguments` (not through a shell) and waits for it.
RunResult runProgram(const std::string &program, const std::vector<std::string> &arguments,
                     const RunOptions &options);

// The environment of a headless run: no display of any kind, settings in `settingsFolder`.
RunOptions headless(const std::string &settingsFolder);

} // namespace veltrano::e2e
