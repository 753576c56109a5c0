// Every saved fuzz input, replayed through the fuzzers' own checks in every build, so an input
// that once broke an invariant keeps guarding against it.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/IniRoundTrip.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> corpusFiles(const std::string &target) {
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(fs::path(VELTRANO_FUZZ_CORPUS) / target)) {
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines)
        text += line + "\n";
    return text;
}

// Test names from the file names, which gtest wants as letters, digits and underscores.
std::string caseName(const testing::TestParamInfo<std::string> &info) {
    std::string name = fs::path(info.param).stem().string();
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class IniCorpus : public testing::TestWithParam<std::string> {};

TEST_P(IniCorpus, KeepsEveryInvariant) {
    const auto violations = veltrano::fuzz::checkIniRoundTrip(readFile(GetParam()));
    EXPECT_TRUE(violations.empty()) << joined(violations);
}

INSTANTIATE_TEST_SUITE_P(Saved, IniCorpus, testing::ValuesIn(corpusFiles("ini")), caseName);

} // namespace
