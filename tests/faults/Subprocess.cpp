/*
 * Runs a program as a child process and reports how it ended. The constructor prepares arguments,
 * environment and group, then forks; the child redirects its streams to the log, changes user if
 * asked and executes the program. From then on m_status is the shared state: it stays empty until
 * reap() has collected the child, and running(), kill(), wait() and the destructor consult it
 * before touching the process id.
 */
#include "faults/Subprocess.h"

#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "faults/Scratch.h"

extern char **environ;

namespace veltrano::faults {
namespace {

// The parent's environment without any display, so the program takes its headless path.
std::vector<std::string> childEnvironment(const Launch &launch) {
    std::vector<std::string> variables;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name != "XDG_CONFIG_HOME" && (!launch.user || name != "XDG_RUNTIME_DIR"))
            variables.push_back(variable);
    }
    variables.push_back("XDG_CONFIG_HOME=" + launch.settingsHome);
    return variables;
}

// The result points into texts, so those strings must stay alive and unchanged until execve, which
// also needs the closing null pointer.
std::vector<char *> pointers(std::vector<std::string> &texts) {
    std::vector<char *> result;
    for (auto &text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// The user's own group, looked up before fork: the child may only make async-signal-safe calls.
gid_t groupOf(uid_t user) {
    const struct passwd *account = ::getpwuid(user);
    return account != nullptr ? account->pw_gid : static_cast<gid_t>(user);
}

[[noreturn]] void becomeProgram(const char *logFile, const std::optional<uid_t> &user, gid_t group,
                                char *const *argv, char *const *envp) {
    // The log is opened before the change of user, so that user needs no right to write it. dup2
    // clears close-on-exec on the copies: descriptors 0 to 2 survive execve while the originals
    // close.
    const int log = ::open(logFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0)
        ::_exit(126);
    // setuid comes last, because without root's rights the group calls would be refused.
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*user) != 0))
        ::_exit(126);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

} // namespace

std::string programPath() {
    return VELTRANO_PROGRAM;
}

Subprocess::Subprocess(const std::string &program, const Launch &launch)
    : m_logFile(launch.logFile) {
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> environment = childEnvironment(launch);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    const gid_t group = launch.user ? groupOf(*launch.user) : ::getgid();
    m_pid = ::fork();
    if (m_pid == 0)
        becomeProgram(launch.logFile.c_str(), launch.user, group, argv.data(), envp.data());
    if (m_pid < 0)
        ADD_FAILURE() << "fork: " << std::strerror(errno);
}

Subprocess::~Subprocess() {
    // Also covers a test that returns early: the child is killed and then collected, so neither a
    // running program nor a zombie stays behind.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        reap(0);
    }
}

bool Subprocess::reap(int options) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, which leaves m_status empty;
    // with options 0 it blocks until the child ends.
    if (::waitpid(m_pid, &status, options) != m_pid)
        return false;
    m_status = status;
    return true;
}

bool Subprocess::running() {
    // The order matters: after a failed fork m_pid is -1, which waitpid would take as any child,
    // and a child already collected must not be waited for again.
    return m_pid > 0 && !m_status && !reap(WNOHANG);
}

void Subprocess::kill(int signal) {
    if (running())
        ::kill(m_pid, signal);
}

Outcome Subprocess::wait(std::chrono::seconds timeout) {
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asking once more lets a program that ended right at the deadline count as finished. One
    // killed here yields timedOut true, exited false, exitCode -1 and signal 9.
    if (running()) {
        outcome.timedOut = true;
        ::kill(m_pid, SIGKILL);
        reap(0);
    }
    if (m_status) {
        outcome.exited = WIFEXITED(*m_status);
        outcome.exitCode = outcome.exited ? WEXITSTATUS(*m_status) : -1;
        outcome.signal = WIFSIGNALED(*m_status) ? WTERMSIG(*m_status) : 0;
    }
    outcome.standardError = fileBytes(m_logFile).value_or("");
    return outcome;
}

Outcome runProgram(const Launch &launch) {
    Subprocess program(programPath(), launch);
    return program.wait();
}

} // namespace veltrano::faults
