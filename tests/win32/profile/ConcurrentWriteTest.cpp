// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Several processes writing one profile file at once: no update is lost, no key doubled, and a
// reader never sees a torn or missing file.
#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "win32/profile/ProfileTestSupport.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::test {
namespace {

// The checks rest on these numbers: kRounds must be a multiple of kKeysPerWriter for the expected
// last values to hold, and at most 1000 so that a round fits below the writer's thousands in the
// shared value.
constexpr int kWriters = 3;
constexpr int kRounds = 120;
constexpr int kKeysPerWriter = 4;
constexpr int kReads = 3000;

std::string keyName(int writer, int slot) {
    return "W" + std::to_string(writer) + "_" + std::to_string(slot);
}

// Every key of a writer is written again and again, so a lost update would show as a stale value.
int writeRounds(int writer, const std::string &file) {
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string key = keyName(writer, round % kKeysPerWriter);
        const std::string value = std::to_string(round);
        failures +=
            WritePrivateProfileStringA("S", key.c_str(), value.c_str(), file.c_str()) != TRUE;
        // The value names its writer and round: writer 2 in round 119 writes 2119.
        const std::string shared = std::to_string(writer * 1000 + round);
        failures += WritePrivateProfileStringA("S", "shared", shared.c_str(), file.c_str()) != TRUE;
    }
    // An exit status keeps only eight bits, so a plain count of 256 failures would pass for
    // success.
    return failures == 0 ? 0 : 1;
}

// No writer touches the anchor, so any answer but 1, the default -1 included, means the reader met
// a missing or incomplete file.
int readRepeatedly(const std::string &file) {
    for (int i = 0; i < kReads; ++i)
        if (GetPrivateProfileIntA("ANCHOR", "A", -1, file.c_str()) != 1)
            return 1;
    return 0;
}

// The child leaves by _exit, so it neither returns into the test runner nor runs the destructor of
// the parent's ScratchFolder.
pid_t spawn(const std::function<int()> &body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    return child;
}

// Counts lines by the text before '='. A header has none, so find gives npos and the whole line,
// such as "[S]", is the name. Sections are not told apart.
std::map<std::string, int> entryCounts(const std::string &text) {
    std::map<std::string, int> counts;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        ++counts[line.substr(0, line.find('='))];
    return counts;
}

TEST(ConcurrentWrite, EveryUpdateLandsAndEveryKeyAppearsOnce) {
    ScratchFolder scratch;
    const std::string file = scratch.file("shared.ini");
    // Written before the first fork, so the anchor is there from the reader's first read.
    writeBytes(file, "[ANCHOR]\nA=1\n");

    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer)
        children.push_back(spawn([&, writer] { return writeRounds(writer, file); }));
    children.push_back(spawn([&] { return readRepeatedly(file); }));
    // All children must have ended before the file is checked, or a later write could still change
    // it.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "child " << child << " saw a failed write or a torn file";
    }

    const auto counts = entryCounts(*readBytes(file));
    EXPECT_EQ(counts.at("[S]"), 1);
    EXPECT_EQ(counts.at("shared"), 1);
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int slot = 0; slot < kKeysPerWriter; ++slot) {
            const std::string key = keyName(writer, slot);
            // A lost key counts as 0 and fails here by name, where at() alone would throw and end
            // the test.
            EXPECT_EQ(counts.count(key) ? counts.at(key) : 0, 1) << key;
            // The last four rounds, 116 to 119, write slots 0 to 3 once each; slot 2 must hold 120
            // - 4 + 2 = 118.
            EXPECT_EQ(GetPrivateProfileIntA("S", key.c_str(), -1, file.c_str()),
                      static_cast<UINT>(kRounds - kKeysPerWriter + slot))
                << key << " holds its last value";
        }
    }
    const auto shared = static_cast<int>(GetPrivateProfileIntA("S", "shared", -1, file.c_str()));
    // Which writer comes last is open, but each one ends with round 119, so 119, 1119 and 2119 all
    // pass.
    EXPECT_EQ(shared % 1000, kRounds - 1) << "the shared key holds some writer's last value";
    // Nothing but the profile itself may remain, so a leftover temporary or lock file fails the
    // test.
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{"shared.ini"});
}

} // namespace
} // namespace veltrano::test
