// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProgramRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/Users.h"

// Starts child processes for tests and gathers their output and wait status. RunningProgram
// prepares the argument and environment arrays, the group and the pipes before fork, because
// becomeProgram() may make only async-signal-safe calls in the child. The parent keeps the reading
// ends: collect() moves bytes into m_result, and record() stores the status once waitpid has
// reaped the child. running(), suspend() and wait() can each reap it, so m_ended guards later
// signals and waits against a pid the system may have given to another process. ChildProcess runs
// a function in a fork without execve and collects only its status.
extern char **environ;

namespace veltrano::test {
namespace {

// An inherited variable named in the options is dropped whether it has a value or not; the second
// loop adds only those with one. So DISPLAY with nothing vanishes, and LC_ALL with C.UTF-8 appears
// once.
std::vector<std::string> childEnvironment(const RunOptions &options) {
    std::vector<std::string> merged;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // Another user may not use our runtime folder.
        if (!options.environment.contains(name) && !(options.user && name == "XDG_RUNTIME_DIR"))
            merged.push_back(text);
    }
    for (const auto &[name, value] : options.environment)
        if (value)
            merged.push_back(name + "=" + *value);
    return merged;
}

// The result points into texts, which must stay unchanged and alive until execve; the closing null
// ends the array as execve needs.
std::vector<char *> pointers(std::vector<std::string> &texts) {
    std::vector<char *> result;
    for (std::string &text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void becomeProgram(int output, int error, const RunOptions &options, gid_t group,
                                char *const *argv, char *const *envp) {
    // dup2 copies lack O_CLOEXEC, so descriptors 0 to 2 survive execve while the originals close.
    // Failed setup exits with 126 and a failed execve with 127, which the parent sees as exit
    // codes.
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
        ::dup2(error, STDERR_FILENO) < 0 || ::chdir(options.workingFolder.c_str()) != 0)
        ::_exit(126);
    // An ignored signal stays ignored across execve, so defaults are restored first and the
    // ignored ones from the options set after them, where they win.
    for (const int signal : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP})
        ::signal(signal, SIG_DFL);
    for (const int signal : options.ignoredSignals)
        ::signal(signal, SIG_IGN);
    const rlim_t fileSize = options.fileSizeLimit.value_or(RLIM_INFINITY);
    // Soft and hard limit are equal, so a program without privileges cannot raise it again.
    const rlimit limit{fileSize, fileSize};
    if (options.fileSizeLimit && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        ::_exit(126);
    // Groups change before the user, since after setuid the process may no longer change them; the
    // working folder was entered earlier, still with the caller's rights.
    const std::optional<uid_t> &user = options.user;
    // Only root changes who it is; anyone else already runs as the user asked for.
    if (user && *user != ::getuid() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*user) != 0))
        ::_exit(126);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// A pseudo-terminal for the child's stderr, `columns` wide when not 0: its reading end and the end
// the child writes to.
bool openTerminal(int ends[2], int columns) {
    const int reading = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (reading < 0 || ::grantpt(reading) != 0 || ::unlockpt(reading) != 0 ||
        ::ptsname_r(reading, name, sizeof name) != 0) {
        if (reading >= 0)
            ::close(reading);
        return false;
    }
    const int writing = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (writing < 0 || ::tcgetattr(writing, &mode) != 0) {
        ::close(reading);
        if (writing >= 0)
            ::close(writing);
        return false;
    }
    ::cfmakeraw(&mode);
    ::tcsetattr(writing, TCSANOW, &mode);
    const winsize size{24, static_cast<unsigned short>(columns), 0, 0};
    if (columns > 0 && ::ioctl(writing, TIOCSWINSZ, &size) != 0) {
        ::close(reading);
        ::close(writing);
        return false;
    }
    ends[0] = reading;
    ends[1] = writing;
    return true;
}

} // namespace

std::string programPath() {
    return std::string(VELTRANO_BINARY_DIR) + "/src/app/veltrano";
}

RunOptions headless(const std::string &settingsHome) {
    RunOptions options;
    options.environment = {{"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"QT_QPA_PLATFORM", std::nullopt},
                           {"XDG_CONFIG_HOME", settingsHome},
                           // The system's own texts (strerror) in the language tests compare with.
                           {"LC_ALL", "C.UTF-8"},
                           {"LANGUAGE", std::nullopt}};
    return options;
}

RunningProgram::RunningProgram(const std::string &program,
                               const std::vector<std::string> &arguments,
                               const RunOptions &options) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = childEnvironment(options);
    std::vector<char *> argPointers = pointers(argv);
    std::vector<char *> envPointers = pointers(envp);
    const gid_t group = options.user ? groupOf(*options.user) : ::getgid();

    int outputPipe[2], errorPipe[2];
    if (::pipe2(outputPipe, O_CLOEXEC) != 0 ||
        (options.standardErrorOnTerminal ? !openTerminal(errorPipe, options.terminalColumns)
                                         : ::pipe2(errorPipe, O_CLOEXEC) != 0)) {
        // m_pid stays -1 here, so running() answers false and wait() returns an untouched result.
        ADD_FAILURE() << "pipe or terminal: " << std::strerror(errno);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0)
        becomeProgram(outputPipe[1], errorPipe[1], options, group, argPointers.data(),
                      envPointers.data());
    if (m_pid < 0)
        ADD_FAILURE() << "fork: " << std::strerror(errno);
    ::close(outputPipe[1]);
    ::close(errorPipe[1]);
    // The parent has closed its writing ends: while it held one, collect() would never see the end
    // of the output.
    m_output = outputPipe[0];
    m_error = errorPipe[0];
    if (options.stderrUnread) {
        ::close(m_error); // every write to stderr now fails with EPIPE, or raises SIGPIPE
        m_error = -1;
    }
}

RunningProgram::~RunningProgram() {
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_output, m_error})
        if (fd >= 0)
            ::close(fd);
}

// Reads what the child wrote until both pipes are closed or the time is up.
void RunningProgram::collect(int timeoutMilliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    char buffer[4096];
    while (m_output >= 0 || m_error >= 0) {
        pollfd fds[2] = {{m_output, POLLIN, 0}, {m_error, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Sleeps at most 100 ms a round: 5000 ms left give 100, 40 give 40 and an overrun gives 0.
        const int ready = ::poll(fds, 2, static_cast<int>(std::clamp<long>(left.count(), 0, 100)));
        // Time ends the loop only when nothing is ready, so collect(0) still takes what is already
        // waiting.
        if (ready <= 0 && left.count() <= 0)
            return;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            // After a hang-up leftover bytes are still read; then 0 from a pipe, or an error from
            // a terminal whose writers are gone, closes this end.
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            std::string &sink = i == 0 ? m_result.standardOutput : m_result.standardError;
            if (got > 0) {
                sink.append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                (i == 0 ? m_output : m_error) = -1;
            }
        }
    }
}

void RunningProgram::record(int status) {
    m_ended = true;
    m_result.exited = WIFEXITED(status);
    // A timed-out run keeps -1 even if the child managed to exit just before SIGKILL reached it.
    m_result.exitCode = m_result.exited && !m_result.timedOut ? WEXITSTATUS(status) : -1;
    m_result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

bool RunningProgram::running() {
    if (m_pid <= 0 || m_ended)
        return false;
    // Emptying the pipes on each call also helps a child that writes a lot, which would otherwise
    // block on a full one.
    collect(0);
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        record(status);
    return !m_ended;
}

void RunningProgram::kill(int signal) {
    if (running())
        ::kill(m_pid, signal);
}

bool RunningProgram::suspend() {
    if (!running() || ::kill(m_pid, SIGSTOP) != 0)
        return false;
    int status = 0;
    // WUNTRACED makes this return for a stop as well as an end, so the child has halted when
    // suspend() answers true.
    if (::waitpid(m_pid, &status, WUNTRACED) == m_pid && !WIFSTOPPED(status)) {
        record(status); // it ended before the signal came
        return false;
    }
    return true;
}

void RunningProgram::resume() {
    if (m_pid > 0 && !m_ended)
        ::kill(m_pid, SIGCONT);
}

RunResult RunningProgram::wait(int timeoutSeconds) {
    if (m_pid <= 0)
        return m_result;
    collect(timeoutSeconds * 1000);
    // collect() leaves an end open only when the time ran out, so this means a timeout; a child
    // reaped earlier is not signalled.
    if (!m_ended && (m_output >= 0 || m_error >= 0)) {
        m_result.timedOut = true;
        ::kill(m_pid, SIGKILL);
    }
    if (!m_ended) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        record(status);
    }
    return m_result;
}

RunResult runProgram(const std::string &program, const std::vector<std::string> &arguments,
                     const RunOptions &options) {
    RunningProgram running(program, arguments, options);
    return running.wait(options.timeoutSeconds);
}

std::string describe(const RunResult &result) {
    std::string text = result.timedOut ? "timed out; " : "";
    text += result.exited ? "exit code " + std::to_string(result.exitCode)
                          : std::string("killed by signal ") + ::strsignal(result.signal);
    return text + "; stderr:\n" + result.standardError;
}

// Unlike becomeProgram(), this changes identity even when the user is the current one, so passing
// a user needs root's rights or ends in 125.
ChildProcess::ChildProcess(const std::function<int()> &body, std::optional<uid_t> user) {
    const gid_t group = user ? groupOf(*user) : ::getgid();
    m_pid = ::fork();
    // _exit skips the exit handlers and buffered streams copied from the test process. It passes
    // on eight bits only, so a body returning 256 reads as 0.
    if (m_pid == 0) {
        if (user && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*user) != 0))
            ::_exit(125);
        ::_exit(body());
    }
    if (m_pid < 0)
        ADD_FAILURE() << "fork: " << std::strerror(errno);
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

int ChildProcess::wait() {
    if (m_pid > 0 && !m_status) {
        int status = 0;
        if (::waitpid(m_pid, &status, 0) == m_pid)
            m_status = status;
    }
    return m_status && WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -1;
}

int runInChild(const std::function<int()> &body, bool unprivileged,
               const std::string &folderForChild) {
    // Without root the child already lacks privileges, so no user is chosen and the folder stays
    // as it is.
    const std::optional<uid_t> user =
        unprivileged && ::geteuid() == 0 ? unprivilegedUser() : std::nullopt;
    if (unprivileged && ::geteuid() == 0 && !user) {
        ADD_FAILURE() << "no unprivileged user to run the child as";
        return -1;
    }
    if (user && !folderForChild.empty())
        giveTo(folderForChild, *user);
    // wait() comes before the folder goes back to root, so the child has it for its whole run.
    const int status = ChildProcess(body, user).wait();
    if (user && !folderForChild.empty())
        giveTo(folderForChild, 0);
    return status;
}

} // namespace veltrano::test
