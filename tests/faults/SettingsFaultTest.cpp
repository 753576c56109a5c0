// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings home misbehaves: it may not be written, holds garbage or something that is no
// file, or eight instances share it at once. The conversion must succeed all the same, and the
// settings file must stay whole: each of its six keys once, nothing else in it lost.
#include <filesystem>
#include <random>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "faults/Checks.h"
#include "faults/FaultRuns.h"

namespace veltrano::faults {
namespace {

using namespace veltrano::test;

namespace fs = std::filesystem;

constexpr char kStoredSettings[] = "; kept by hand\n"
                                   "[EXPORT_RATE]\nDATA_RATE=32\nFRAAME_RATE=10\n\n"
                                   "[EXPORT_SIZE]\nX=120\nY=90\nSIZE_INDEX=3\n\n"
                                   "[CODEC]\n3GPP=0\n\n"
                                   "[SOMEONE_ELSES]\nkey=value\n";

class SettingsFault : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(makeClip(m_source, smallClip()).empty()); }

    void expectConverted(const RunResult &outcome, const std::string &source) {
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << describe(outcome);
        EXPECT_EQ(aviProblem(source + ".AVI"), "");
    }

    ScratchFolder m_scratch;
    std::string m_work = m_scratch.subfolder("work");
    std::string m_source = m_work + "/clip.3gp";
};

enum class Unwritable { ReadOnlyFolder, ReadOnlyFile, HomeCannotBeMade };

class UnwritableSettings : public SettingsFault, public testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableSettings, ConversionSucceedsAndTheFileIsUntouched) {
    const auto user = unprivilegedUser();
    if (!user)
        GTEST_SKIP() << "running as root and there is no user 'nobody' to run the program as";
    m_scratch.openToOtherUsers();
    writeBytes(m_scratch.settingsFile(), kStoredSettings);
    giveTo(m_work, *user);
    RunOptions options = conversion(m_scratch, user);
    switch (GetParam()) {
    case Unwritable::ReadOnlyFolder:
        fs::permissions(m_scratch.settingsHome(), fs::perms::owner_write, fs::perm_options::remove);
        break;
    case Unwritable::ReadOnlyFile:
        giveTo(m_scratch.settingsHome(), *user);
        fs::permissions(m_scratch.settingsFile(), fs::perms::all, fs::perm_options::remove);
        fs::permissions(m_scratch.settingsFile(), fs::perms::owner_read, fs::perm_options::add);
        break;
    case Unwritable::HomeCannotBeMade:
        options.environment["XDG_CONFIG_HOME"] =
            "/proc/veltrano-settings-home"; // no one may make folders there
        break;
    }

    expectConverted(runProgram(programPath(), {m_source}, options), m_source);
    EXPECT_TRUE(readBytes(m_scratch.settingsFile()) == kStoredSettings);
    EXPECT_EQ(folderEntries(m_scratch.settingsHome()), std::vector<std::string>{"VELTRANODlg.ini"});
}

INSTANTIATE_TEST_SUITE_P(Home, UnwritableSettings,
                         testing::Values(Unwritable::ReadOnlyFolder, Unwritable::ReadOnlyFile,
                                         Unwritable::HomeCannotBeMade),
                         [](const testing::TestParamInfo<Unwritable> &unwritable) {
                             switch (unwritable.param) {
                             case Unwritable::ReadOnlyFolder:
                                 return "ReadOnlyFolder";
                             case Unwritable::ReadOnlyFile:
                                 return "ReadOnlyFile";
                             case Unwritable::HomeCannotBeMade:
                                 return "HomeCannotBeMade";
                             }
                             return "";
                         });

std::string randomBytes(std::size_t count) {
    std::mt19937 generator(20260101);
    std::string bytes(count, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

TEST_F(SettingsFault, RandomBytesStayAndTheSixKeysAreAdded) {
    const std::string garbage = randomBytes(8192);
    writeBytes(m_scratch.settingsFile(), garbage);

    expectConverted(convert(m_scratch, m_source), m_source);
    EXPECT_EQ(settingsProblems(m_scratch.settingsFile()), std::vector<std::string>{});
    EXPECT_TRUE(readBytes(m_scratch.settingsFile()).value_or("").starts_with(garbage))
        << "the bytes the program does not own were not kept";
}

// Values out of range, not numbers or empty, and NULs after them.
constexpr char kHostileSettings[] = "[EXPORT_SIZE]\nSIZE_INDEX=99\nX=-5\nY=abc\n"
                                    "[EXPORT_RATE]\nDATA_RATE=99999999999999\nFRAAME_RATE=\n"
                                    "[CODEC]\n3GPP=yes\n\0\0\0\n";

TEST_F(SettingsFault, HostileValuesAreWrittenBackAsNumbers) {
    writeBytes(m_scratch.settingsFile(),
               std::string(kHostileSettings, sizeof kHostileSettings - 1));

    expectConverted(convert(m_scratch, m_source), m_source);
    EXPECT_EQ(settingsProblems(m_scratch.settingsFile()), std::vector<std::string>{});
}

// A folder or a FIFO where the settings file should be: never waited on, never replaced.
TEST_F(SettingsFault, SomethingThatIsNoFileIsLeftAlone) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        fs::remove_all(m_scratch.settingsFile());
        fs::remove(m_source + ".AVI");
        ASSERT_EQ(fifo ? ::mkfifo(m_scratch.settingsFile().c_str(), 0600)
                       : ::mkdir(m_scratch.settingsFile().c_str(), 0700),
                  0);

        RunningProgram program(programPath(), {m_source}, conversion(m_scratch));
        expectConverted(program.wait(60), m_source);
        EXPECT_EQ(fs::status(m_scratch.settingsFile()).type(),
                  fifo ? fs::file_type::fifo : fs::file_type::directory);
        EXPECT_EQ(folderEntries(m_scratch.settingsHome()),
                  std::vector<std::string>{"VELTRANODlg.ini"});
    }
}

// Settings that cannot be saved are never lost without a word: a settings file that is the
// user's own link to nothing is left as it is, and the line says why.
TEST_F(SettingsFault, SettingsThatCannotBeSavedAreSaidToBeLost) {
    ASSERT_EQ(::symlink("dotfiles/VELTRANODlg.ini", m_scratch.settingsFile().c_str()), 0);

    const RunResult run = convert(m_scratch, m_source);
    expectConverted(run, m_source);
    EXPECT_NE(run.standardError.find("veltrano: " + m_scratch.settingsFile() +
                                     ": not saved: its symbolic link leads to "
                                     "dotfiles/VELTRANODlg.ini, where dotfiles: No such file or "
                                     "directory\n"),
              std::string::npos)
        << run.standardError;
    EXPECT_EQ(fs::read_symlink(m_scratch.settingsFile()), "dotfiles/VELTRANODlg.ini");
    EXPECT_EQ(folderEntries(m_scratch.settingsHome()), std::vector<std::string>{"VELTRANODlg.ini"});
}

// Another program holding the settings folder's lock does not hold the conversion up: the
// settings are read without it, and writing back what was read needs no lock.
TEST_F(SettingsFault, ALockHeldOnTheSettingsFolderNeitherDelaysNorChangesAnything) {
    writeBytes(m_scratch.settingsFile(), kStoredSettings);
    const int folder = ::open(m_scratch.settingsHome().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);

    RunOptions options = conversion(m_scratch);
    options.timeoutSeconds = 30; // each of the twelve writes once waited five seconds for it
    const RunResult run = runProgram(programPath(), {m_source}, options);
    ::close(folder);
    expectConverted(run, m_source);
    EXPECT_EQ(run.standardError.find("not saved"), std::string::npos) << run.standardError;
    EXPECT_TRUE(readBytes(m_scratch.settingsFile()) == kStoredSettings);
}

TEST_F(SettingsFault, EightInstancesAtOnceKeepTheFileWhole) {
    writeBytes(m_scratch.settingsFile(), kStoredSettings);
    std::vector<std::string> sources;
    std::vector<std::unique_ptr<RunningProgram>> programs;
    for (int i = 0; i < 8; ++i) {
        sources.push_back(m_work + "/clip" + std::to_string(i) + ".3gp");
        fs::copy_file(m_source, sources.back());
    }
    for (const auto &source : sources)
        programs.push_back(std::make_unique<RunningProgram>(
            programPath(), std::vector<std::string>{source}, conversion(m_scratch)));

    for (std::size_t i = 0; i < programs.size(); ++i) {
        SCOPED_TRACE(sources[i]);
        expectConverted(programs[i]->wait(), sources[i]);
    }
    EXPECT_EQ(settingsProblems(m_scratch.settingsFile()), std::vector<std::string>{});
    // Every instance wrote back what it read: the file is as it was, byte for byte.
    EXPECT_TRUE(readBytes(m_scratch.settingsFile()) == kStoredSettings)
        << readBytes(m_scratch.settingsFile()).value_or("(none)");
    EXPECT_EQ(folderEntries(m_scratch.settingsHome()), std::vector<std::string>{"VELTRANODlg.ini"});
}

} // namespace
} // namespace veltrano::faults
