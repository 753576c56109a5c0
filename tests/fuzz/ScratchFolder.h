// A private folder for one fuzzing process, in $TMPDIR when set, else in memory where the
// machine offers it: a fuzzer writes files for every input, and a disk would make that the
// slowest part of the run. A process that crashes leaves its folder behind, so the fuzz runs
// point $TMPDIR at a folder they remove themselves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::fuzz {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder(); // removes the folder and what is left in it
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool ok() const { return !m_path.empty(); }
    std::string file(const std::string &name) const { return m_path + "/" + name; }
    // Replaces the file's bytes; false when they could not be written.
    bool write(const std::string &name, std::string_view bytes) const;
    // The file's bytes; nothing when it cannot be read.
    std::optional<std::string> read(const std::string &name) const;
    // The names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

} // namespace veltrano::fuzz
