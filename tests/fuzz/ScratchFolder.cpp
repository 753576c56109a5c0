/*
 * Creates a uniquely named folder under the first base that accepts one, reads and writes files in
 * it by name, and deletes it with its contents on destruction. The path is stored only once
 * mkdtemp has succeeded, so an empty path means there is no folder, and callers need to check ok()
 * before using the files.
 */
#include "fuzz/ScratchFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace veltrano::fuzz {

ScratchFolder::ScratchFolder() {
    const char *tmpdir = std::getenv("TMPDIR");
    for (const char *base : {tmpdir, "/dev/shm", "/tmp"}) {
        if (base == nullptr)
            continue;
        std::string pattern = std::string(base) + "/veltrano-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards;
        // when it fails, the next base is tried.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (ok())
        std::filesystem::remove_all(m_path, ignored);
}

bool ScratchFolder::write(const std::string &name, std::string_view bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail to reach the file only here, so the result is taken after the flush.
    return static_cast<bool>(out.flush());
}

std::optional<std::string> ScratchFolder::read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(m_path, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace veltrano::fuzz
