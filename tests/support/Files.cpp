// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

namespace veltrano::test {

namespace fs = std::filesystem;

// Reads, replaces and lists files through stat and the standard library, giving nothing or an
// empty list for unreadable input and an exception for a failed write.
std::optional<std::string> readBytes(const std::string &path) {
    struct stat status {};
    // Opening a FIFO would block until a writer came, so the type is checked first.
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
    // Buffered bytes may leave only here, so a full disk shows now and not unseen in the
    // destructor.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> folderEntries(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string folderListing(const std::string &folder) {
    // The set sorts whole paths as plain strings: a, then a-b, then a/b, because '-' comes before
    // '/'.
    std::set<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error))
        names.insert(fs::relative(it->path(), folder).string());
    std::string text;
    for (const std::string &name : names)
        text += name + "\n";
    return text;
}

} // namespace veltrano::test
