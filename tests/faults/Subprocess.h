// The built program run as a child process, as a user's shell or file manager would start it:
// headless, with its own settings folder, optionally as another user, and open to signals.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace veltrano::faults {

struct Outcome {
    bool exited = false;   // ended by exit, not by a signal
    int exitCode = -1;     // when exited
    int signal = 0;        // the signal that ended it, when not exited
    bool timedOut = false; // it was killed for taking too long
    std::string standardError;
};

struct Launch {
    std::vector<std::string> arguments; // after the program's name
    std::string settingsHome;           // XDG_CONFIG_HOME
    std::optional<uid_t> user;          // run as this user (and its group) when set
    std::string logFile;                // receives stdout and stderr
};

class Subprocess {
public:
    // Starts the program with no display of any kind in its environment. Fails the calling test
    // and leaves pid() at -1 when it cannot be started.
    Subprocess(const std::string &program, const Launch &launch);
    ~Subprocess(); // kills and reaps a child that still runs
    Subprocess(const Subprocess &) = delete;
    Subprocess &operator=(const Subprocess &) = delete;

    pid_t pid() const { return m_pid; }
    // True while the child has not ended.
    bool running();
    void kill(int signal);
    // Waits for the end, killing the child after `timeout`.
    Outcome wait(std::chrono::seconds timeout = std::chrono::seconds(120));

private:
    bool reap(int options);

    pid_t m_pid = -1;
    std::string m_logFile;
    std::optional<int> m_status;
};

// The built program, run once to its end.
Outcome runProgram(const Launch &launch);

std::string programPath();

} // namespace veltrano::faults
