// Scratch folders, file bytes and process helpers for the profile and settings tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::test {

// A fresh folder under the temporary directory, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder();

    const std::string &path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

private:
    std::string m_path;
};

// Points XDG_CONFIG_HOME somewhere for the life of the object.
class ConfigHomeOverride {
public:
    explicit ConfigHomeOverride(const std::string &folder);
    ConfigHomeOverride(const ConfigHomeOverride &) = delete;
    ConfigHomeOverride &operator=(const ConfigHomeOverride &) = delete;
    ~ConfigHomeOverride();

private:
    std::optional<std::string> m_previous;
};

// The bytes of a regular file; nothing for anything else (a FIFO is never opened).
std::optional<std::string> readBytes(const std::string &path);
void writeBytes(const std::string &path, std::string_view bytes);
std::vector<std::string> folderEntries(const std::string &folder);

// Runs the function in a child process and returns its exit status (-1 when it did not exit).
// With `unprivileged`, a root child first becomes "nobody" and the folder is handed to it, so
// permission checks apply as they do to every user.
int runInChild(const std::function<int()> &body, bool unprivileged = false,
               const std::string &folderForChild = {});

// Unescapes \n \r \t \\ \| and \xNN.
std::string unescape(std::string_view text);

} // namespace veltrano::test
