/*
 * Starts a program as a child process with its own arguments, environment and working folder, and
 * gathers its stdout, stderr and exit code. The constructor forks and keeps the read ends of two
 * pipes, collect() drains them into the result, and wait() drains until both close or the time is
 * up, then reaps the child. m_pid at 0 or below means that nothing was started, and m_exited that
 * the child is already reaped and must not be waited for again.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace veltrano::e2e {

namespace {

std::vector<std::string>
mergedEnvironment(const std::map<std::string, std::optional<std::string>> &changes) {
    // Inherited variables named in the changes are left out, and those with a value are added
    // afterwards, so no name appears twice and one without a value ends up unset.
    std::vector<std::string> merged;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!changes.contains(name))
            merged.push_back(text);
    }
    for (const auto &[name, value] : changes)
        if (value)
            merged.push_back(name + "=" + *value);
    return merged;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged. execve needs the null at the end.
std::vector<char *> pointers(std::vector<std::string> &texts) {
    std::vector<char *> result;
    for (std::string &text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

std::string programPath() {
    return std::string(VELTRANO_BINARY_DIR) + "/src/app/veltrano";
}

RunOptions headless(const std::string &settingsFolder) {
    RunOptions options;
    options.environment = {{"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"QT_QPA_PLATFORM", std::nullopt},
                           {"XDG_CONFIG_HOME", settingsFolder}};
    return options;
}

RunningProgram::RunningProgram(const std::string &program,
                               const std::vector<std::string> &arguments,
                               const RunOptions &options) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = mergedEnvironment(options.environment);
    std::vector<char *> argPointers = pointers(argv);
    std::vector<char *> envPointers = pointers(envp);

    int outputPipe[2], errorPipe[2];
    // The child's own copies of the pipe ends close at execve. The duplicates made by dup2 do not
    // inherit the flag and stay open as stdout and stderr.
    if (pipe2(outputPipe, O_CLOEXEC) != 0 || pipe2(errorPipe, O_CLOEXEC) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(outputPipe[1], STDOUT_FILENO);
        dup2(errorPipe[1], STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        // A failed start shows as exit code 126 for the folder and 127 for the program. _exit
        // keeps the child from running the parent's exit handlers or flushing its buffers.
        if (chdir(options.workingFolder.c_str()) != 0)
            _exit(126);
        execve(program.c_str(), argPointers.data(), envPointers.data());
        _exit(127);
    }
    // The parent has to give up its write ends, or the pipes would never report their end and
    // collect() would run to its deadline.
    close(outputPipe[1]);
    close(errorPipe[1]);
    m_output = outputPipe[0];
    m_error = errorPipe[0];
}

RunningProgram::~RunningProgram() {
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
    }
    for (int fd : {m_output, m_error})
        if (fd >= 0)
            close(fd);
}

// Reads what the program wrote until both pipes are closed or the time is up.
void RunningProgram::collect(int timeoutMilliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    char buffer[4096];
    while (m_output >= 0 || m_error >= 0) {
        // poll skips a negative descriptor, so a pipe already closed needs no special case.
        pollfd fds[2] = {{m_output, POLLIN, 0}, {m_error, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        if (poll(fds, 2, static_cast<int>(std::min<long>(left.count(), 100))) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // Once the writer is gone and the pipe empty, only POLLHUP may be set. Reading then
            // returns 0, which closes the descriptor and lets the outer loop end.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            std::string &sink = i == 0 ? m_result.standardOutput : m_result.standardError;
            if (got > 0) {
                sink.append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                (i == 0 ? m_output : m_error) = -1;
            }
        }
    }
}

bool RunningProgram::running() {
    if (m_pid <= 0 || m_exited)
        return false;
    collect(0);
    m_exited = waitpid(m_pid, &m_status, WNOHANG) == m_pid;
    return !m_exited;
}

bool RunningProgram::suspend() {
    if (!running() || kill(m_pid, SIGSTOP) != 0)
        return false;
    int status = 0;
    // WUNTRACED makes the call return once the child has really stopped, not just been signalled.
    // If it ended instead, this call has reaped it, so the status must be kept now.
    if (waitpid(m_pid, &status, WUNTRACED) == m_pid && !WIFSTOPPED(status)) {
        m_status = status; // it ended before the signal came
        m_exited = true;
        return false;
    }
    return true;
}

void RunningProgram::resume() {
    if (m_pid > 0 && !m_exited)
        kill(m_pid, SIGCONT);
}

RunResult RunningProgram::wait(int timeoutSeconds) {
    if (m_pid <= 0)
        return m_result;
    collect(timeoutSeconds * 1000);
    // A pipe still open means that the time ran out. SIGKILL also ends a child that is suspended.
    if (!m_exited && (m_output >= 0 || m_error >= 0)) {
        m_result.timedOut = true;
        kill(m_pid, SIGKILL);
    }
    if (!m_exited) {
        waitpid(m_pid, &m_status, 0);
        m_exited = true;
    }
    // A run that timed out or died by a signal leaves exitCode at its initial value.
    if (WIFEXITED(m_status) && !m_result.timedOut)
        m_result.exitCode = WEXITSTATUS(m_status);
    return m_result;
}

RunResult runProgram(const std::string &program, const std::vector<std::string> &arguments,
                     const RunOptions &options) {
    RunningProgram running(program, arguments, options);
    return running.wait(options.timeoutSeconds);
}

} // namespace veltrano::e2e
