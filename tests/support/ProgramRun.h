// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program as a child process, the way a user's shell or file manager starts the built
// veltrano, and collects how it ended.
//
//     RunResult run = runProgram(programPath(), {clip}, headless(scratch.settingsHome()));
//     EXPECT_EQ(run.exitCode, 0) << describe(run);
//
//     RunOptions options = headless(scratch.settingsHome());
//     options.user = unprivilegedUser();           // permissions hold even for root
//     RunningProgram program(programPath(), {clip}, options);
//     program.kill(SIGKILL);                       // or suspend()/resume() to look at it
//     RunResult killed = program.wait();
//
// Stdin is /dev/null; stdout and stderr (a pipe, or a terminal) are collected apart. Signals
// start at their defaults, as from a shell, whatever the test runner ignores, unless the options
// ignore them. Fails the calling
// test when the child cannot be started.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace veltrano::test {

struct RunResult {
    bool exited = false;   // ended by exit, not by a signal
    int exitCode = -1;     // -1 unless it exited by itself (killed, timed out)
    int signal = 0;        // the signal that ended it
    bool timedOut = false; // it was killed for taking too long
    std::string standardOutput;
    std::string standardError;
};

struct RunOptions {
    std::string workingFolder = ".";
    // Changes to the caller's environment: a value sets the variable, nothing removes it.
    std::map<std::string, std::optional<std::string>> environment;
    // Run as this user and its group; the caller's XDG_RUNTIME_DIR is then left out.
    std::optional<uid_t> user;
    int timeoutSeconds = 120;            // for runProgram
    std::optional<rlim_t> fileSizeLimit; // bytes, as `ulimit -f` sets it
    std::vector<int> ignoredSignals;     // ignored from the start, as `nohup` leaves SIGHUP
    bool stderrUnread = false; // stderr is a pipe whose reader has gone (`2>&1 | head -1`)
    // Stderr is a terminal (a pseudo-terminal in raw mode, so line ends arrive as written), as
    // when a person runs the program in a shell.
    bool standardErrorOnTerminal = false;
    // That terminal's width in columns; 0 leaves it as a new pseudo-terminal has it (no size).
    int terminalColumns = 0;
};

// The built program.
std::string programPath();

// The environment of a run without a display of any kind, its settings in `settingsHome`.
RunOptions headless(const std::string &settingsHome);

// A child started and not yet waited for.
class RunningProgram {
public:
    RunningProgram(const std::string &program, const std::vector<std::string> &arguments,
                   const RunOptions &options);
    ~RunningProgram(); // kills and reaps a child that still runs
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    pid_t pid() const { return m_pid; }
    bool running();
    void kill(int signal);
    // Stops it (every thread) until resume(), so that it gets no further while it is looked at;
    // false when it has ended.
    bool suspend();
    void resume();
    // Waits until it ends or `timeoutSeconds` pass (then it is killed).
    RunResult wait(int timeoutSeconds = 120);

private:
    void collect(int timeoutMilliseconds);
    void record(int status);

    pid_t m_pid = -1;
    int m_output = -1;
    int m_error = -1;
    bool m_ended = false;
    RunResult m_result;
};

// Runs `program` with `arguments` (not through a shell) and waits for it.
RunResult runProgram(const std::string &program, const std::vector<std::string> &arguments,
                     const RunOptions &options);

// How the run ended and what it said on stderr, for failure messages.
std::string describe(const RunResult &result);

// A function run in a forked child, for tests that need several processes at once.
//
//     ChildProcess writer([&] { return write(file) ? 0 : 1; });
//     ...
//     EXPECT_EQ(writer.wait(), 0);
class ChildProcess {
public:
    explicit ChildProcess(const std::function<int()> &body,
                          std::optional<uid_t> user = std::nullopt);
    ~ChildProcess(); // kills and reaps a child that still runs
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }
    // Its exit status; -1 when it did not exit by itself (125: it could not become `user`).
    int wait();

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// Runs `body` in a forked child and returns its exit status (-1 when it did not exit). With
// `unprivileged`, a root child first becomes unprivilegedUser() and `folderForChild` is handed
// to it for the run, so permission checks apply as they do to every user.
int runInChild(const std::function<int()> &body, bool unprivileged = false,
               const std::string &folderForChild = {});

} // namespace veltrano::test
