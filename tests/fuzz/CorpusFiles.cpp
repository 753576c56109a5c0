// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/CorpusFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace veltrano::fuzz {

namespace fs = std::filesystem;

// Supplies replay tests with saved inputs: paths are gathered from a target's folder without
// descending into subfolders and sorted, since directory order is unspecified, then each path is
// read as raw bytes and turned into a test name.
std::vector<std::string> corpusFiles(const std::string &target) {
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(fs::path(VELTRANO_FUZZ_CORPUS) / target)) {
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string fileBytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines)
        text += line + "\n";
    return text;
}

std::string caseName(const testing::TestParamInfo<std::string> &info) {
    std::string name = fs::path(info.param).filename().string();
    // The extension stays in the name, so "mjpeg.avi" becomes "mjpeg_avi". The cast matters
    // because isalnum is undefined for negative char values.
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

} // namespace veltrano::fuzz
