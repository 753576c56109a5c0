// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saved INI cases: each folder under cases/ holds an input file (absent: no file), the calls to
// make on it and the bytes the file must hold afterwards (absent: no file).
//
// calls.txt, one call a line, fields split at '|' and unescaped (\n \r \t \xNN \|):
//   read|SECTION|KEY|DEFAULT|EXPECTED    GetPrivateProfileIntA, compared as INT
//   write|SECTION|KEY|VALUE|TRUE|FALSE   WritePrivateProfileStringA
// Lines starting with '#' are notes.

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "win32/profile/ProfileTestSupport.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesFolder = VELTRANO_PROFILE_CASES_DIR;

std::vector<std::string> splitFields(const std::string &line) {
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            field += line.substr(i++, 2); // escapes, "\|" among them, stay whole for unescape
        } else if (line[i] == '|') {
            fields.push_back(unescape(field));
            field.clear();
        } else {
            field += line[i];
        }
    }
    fields.push_back(unescape(field));
    return fields;
}

void runCall(const std::string &line, const std::string &file) {
    SCOPED_TRACE("call: " + line);
    const auto fields = splitFields(line);
    ASSERT_EQ(fields.size(), 5u) << "a call has five fields";
    const std::string &section = fields[1];
    const std::string &key = fields[2];
    if (fields[0] == "read") {
        const auto value = static_cast<INT>(GetPrivateProfileIntA(
            section.c_str(), key.c_str(), std::stoi(fields[3]), file.c_str()));
        EXPECT_EQ(value, static_cast<INT>(std::stoll(fields[4])));
    } else if (fields[0] == "write") {
        ASSERT_TRUE(fields[4] == "TRUE" || fields[4] == "FALSE") << "result is TRUE or FALSE";
        const BOOL expected = fields[4] == "TRUE" ? TRUE : FALSE;
        EXPECT_EQ(WritePrivateProfileStringA(section.c_str(), key.c_str(), fields[3].c_str(),
                                             file.c_str()),
                  expected);
    } else {
        FAIL() << "unknown call kind " << fields[0];
    }
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(kCasesFolder))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class IniCase : public testing::TestWithParam<std::string> {};

TEST_P(IniCase, CallsLeaveTheExpectedBytes) {
    const fs::path folder = kCasesFolder / GetParam();
    ScratchFolder scratch;
    const std::string file = scratch.file("case.ini");
    if (const auto input = readBytes(folder / "input.ini"))
        writeBytes(file, *input);

    const auto calls = readBytes(folder / "calls.txt");
    ASSERT_TRUE(calls) << "missing " << (folder / "calls.txt");
    std::istringstream lines(*calls);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() != '#')
            runCall(line, file);

    const auto expected = readBytes(folder / "expected.ini");
    const auto actual = readBytes(file);
    ASSERT_EQ(actual.has_value(), expected.has_value()) << "file present afterwards";
    if (expected) {
        EXPECT_EQ(*actual, *expected) << "bytes of the file afterwards";
    }
    EXPECT_EQ(folderEntries(scratch.path()).size(), expected ? 1u : 0u) << "no stray files";
}

std::string caseName(const testing::TestParamInfo<std::string> &param) {
    return param.param;
}

INSTANTIATE_TEST_SUITE_P(Saved, IniCase, testing::ValuesIn(caseNames()), caseName);

} // namespace
} // namespace veltrano::test
