#include "win32/profile/ProfileTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrano::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

void handTreeTo(const std::string &folder, uid_t user) {
    ::lchown(folder.c_str(), user, user);
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        ::lchown(entry.path().c_str(), user, user);
}

} // namespace

ScratchFolder::ScratchFolder() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/veltrano-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Tests make folders read-only; open them again so everything can go.
    for (const auto &entry : fs::recursive_directory_iterator(m_path, ignored))
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            ::chmod(entry.path().c_str(), 0700);
    ::chmod(m_path.c_str(), 0700);
    fs::remove_all(m_path, ignored);
}

ConfigHomeOverride::ConfigHomeOverride(const std::string &folder) {
    if (const char *previous = std::getenv("XDG_CONFIG_HOME"))
        m_previous = previous;
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

ConfigHomeOverride::~ConfigHomeOverride() {
    if (m_previous)
        ::setenv("XDG_CONFIG_HOME", m_previous->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

std::optional<std::string> readBytes(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string &path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> folderEntries(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int runInChild(const std::function<int()> &body, bool unprivileged,
               const std::string &folderForChild) {
    const bool dropRoot = unprivileged && ::geteuid() == 0;
    if (dropRoot)
        handTreeTo(folderForChild, kNobody);
    const pid_t child = ::fork();
    if (child == 0) {
        if (dropRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (dropRoot)
        handTreeTo(folderForChild, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char code = text[++i];
        if (code == 'n')
            out += '\n';
        else if (code == 'r')
            out += '\r';
        else if (code == 't')
            out += '\t';
        else if (code == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else
            out += code;
    }
    return out;
}

} // namespace veltrano::test
