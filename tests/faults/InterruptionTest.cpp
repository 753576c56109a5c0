// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A conversion interrupted from outside: the process is killed in the middle of its export, or
// its source vanishes while it is being read. Nothing may crash, and whatever the outcome, the
// exit code must tell it: 0 with a finished file, 1 with none, no partial file, no stray file.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "faults/Checks.h"
#include "faults/FaultRuns.h"

namespace veltrano::faults {
namespace {

using namespace veltrano::test;

namespace fs = std::filesystem;

constexpr char kOlderOutput[] = "an older conversion that must survive an interrupted one\n";

// The size of the largest file the process holds open in `folder` other than `except`: the
// export's temporary output, which has no name yet.
std::uintmax_t writtenInto(pid_t pid, const std::string &folder, const std::string &except) {
    std::uintmax_t largest = 0;
    std::error_code error;
    for (const auto &fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (error || !target.starts_with(folder + "/") || target == except)
            continue;
        const auto size = fs::file_size(fd.path(), error); // follows the link, even to no name
        if (!error)
            largest = std::max(largest, size);
    }
    return largest;
}

class Interruption : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(makeClip(m_source, longClip()).empty());
        writeBytes(m_scratch.settingsFile(), bigPictureSettings());
    }

    // Waits until the export has written a good part of its output (several megabytes in all);
    // false when the program ended before.
    bool waitUntilExporting(RunningProgram &program) {
        constexpr std::uintmax_t kGoodPart = 1024 * 1024;
        while (program.running()) {
            if (writtenInto(program.pid(), m_work, m_source) >= kGoodPart)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ScratchFolder m_scratch;
    std::string m_work = m_scratch.subfolder("work");
    std::string m_source = m_work + "/clip.3gp";
    std::string m_output = m_source + ".AVI";
};

TEST_F(Interruption, KillDuringExportLeavesTheOlderOutputAndTheNextRunConverts) {
    writeBytes(m_output, kOlderOutput);
    RunningProgram program(programPath(), {m_source}, conversion(m_scratch));
    ASSERT_TRUE(waitUntilExporting(program)) << "the conversion ended before it could be killed";
    program.kill(SIGKILL);
    const RunResult killed = program.wait();
    ASSERT_EQ(killed.signal, SIGKILL) << describe(killed);
    EXPECT_TRUE(readBytes(m_output) == kOlderOutput) << "the older output was changed";
    EXPECT_EQ(folderEntries(m_work), (std::vector<std::string>{"clip.3gp", "clip.3gp.AVI"}));
    EXPECT_EQ(settingsProblems(m_scratch.settingsFile()), std::vector<std::string>{});

    const RunResult next = convert(m_scratch, m_source);
    EXPECT_TRUE(next.exited && next.exitCode == 0) << describe(next);
    EXPECT_EQ(aviProblem(m_output), "");
    EXPECT_EQ(folderEntries(m_work), (std::vector<std::string>{"clip.3gp", "clip.3gp.AVI"}));
    EXPECT_EQ(settingsProblems(m_scratch.settingsFile()), std::vector<std::string>{});
}

// Where the export keeps its temporary file: unnamed (ext4, tmpfs) or, as on file systems
// without unnamed files (FUSE, vfat, NFS, SMB), under a hidden name; the shim stands in for them.
enum class Temporary { Unnamed, HiddenName };

bool hasHiddenTemporary(const std::string &folder) {
    const auto names = folderEntries(folder);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string &name) { return name.starts_with(".veltrano-"); });
}

class Signalled : public Interruption {
protected:
    // Starts the conversion, waits until it is well under way and checks that the temporary
    // file is kept where `temporary` says.
    void startExporting(Temporary temporary) {
        RunOptions options = conversion(m_scratch);
        if (temporary == Temporary::HiddenName)
            preloadSystemShim(options, {{"VELTRANO_SHIM_NO_UNNAMED_FILES", "1"}});
        m_program.emplace(programPath(), std::vector<std::string>{m_source}, options);
        ASSERT_TRUE(waitUntilExporting(*m_program)) << "the conversion ended before the signal";
        EXPECT_EQ(hasHiddenTemporary(m_work), temporary == Temporary::HiddenName);
    }

    std::optional<RunningProgram> m_program;
};

class EndingSignal : public Signalled,
                     public testing::WithParamInterface<std::tuple<int, Temporary>> {};

// SIGINT, SIGTERM and SIGHUP stop the export as its cancel does: nothing left, the older output
// kept, the settings whole, and the status a shell gives a program ended by that signal.
TEST_P(EndingSignal, CancelsTheExportAndLeavesNothing) {
    const auto [signal, temporary] = GetParam();
    writeBytes(m_output, kOlderOutput);
    ASSERT_NO_FATAL_FAILURE(startExporting(temporary));
    m_program->kill(signal);
    const RunResult outcome = m_program->wait(60);

    EXPECT_TRUE(outcome.exited && outcome.exitCode == 128 + signal) << describe(outcome);
    EXPECT_NE(outcome.standardError.find(std::string("interrupted by SIG") + sigabbrev_np(signal)),
              std::string::npos)
        << outcome.standardError;
    EXPECT_TRUE(readBytes(m_output) == kOlderOutput) << "the older output was changed";
    EXPECT_EQ(folderEntries(m_work), (std::vector<std::string>{"clip.3gp", "clip.3gp.AVI"}));
    EXPECT_EQ(folderEntries(m_scratch.settingsHome()), std::vector<std::string>{"VELTRANODlg.ini"});
    EXPECT_EQ(settingsProblems(m_scratch.settingsFile()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Combine(testing::Values(SIGINT, SIGTERM, SIGHUP),
                                          testing::Values(Temporary::Unnamed,
                                                          Temporary::HiddenName)),
                         [](const testing::TestParamInfo<std::tuple<int, Temporary>> &param) {
                             return std::string("SIG") + sigabbrev_np(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) == Temporary::Unnamed ? "Unnamed"
                                                                                    : "HiddenName");
                         });

// A signal ignored when the program starts (`nohup veltrano clip.3gp &`, then the terminal goes)
// stays ignored: the conversion goes on to its end.
TEST_F(Interruption, AnIgnoredHangupDoesNotStopTheExport) {
    RunOptions options = conversion(m_scratch);
    options.ignoredSignals = {SIGHUP};
    RunningProgram program(programPath(), {m_source}, options);
    ASSERT_TRUE(waitUntilExporting(program)) << "the conversion ended before the signal";
    program.kill(SIGHUP);
    const RunResult outcome = program.wait(60);

    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << describe(outcome);
    EXPECT_EQ(aviProblem(m_output), "");
    EXPECT_EQ(folderEntries(m_work), (std::vector<std::string>{"clip.3gp", "clip.3gp.AVI"}));
}

// SIGKILL leaves the hidden file behind; the next run in that folder knows it for a killed
// run's and removes it.
TEST_F(Signalled, HiddenFileOfAKilledRunIsRemovedByTheNextRun) {
    ASSERT_NO_FATAL_FAILURE(startExporting(Temporary::HiddenName));
    m_program->kill(SIGKILL);
    ASSERT_EQ(m_program->wait().signal, SIGKILL);
    ASSERT_TRUE(hasHiddenTemporary(m_work)) << "nothing was left to remove";

    writeBytes(m_scratch.settingsFile(), "");
    const RunResult next = convert(m_scratch, m_source);
    EXPECT_TRUE(next.exited && next.exitCode == 0) << describe(next);
    EXPECT_EQ(folderEntries(m_work), (std::vector<std::string>{"clip.3gp", "clip.3gp.AVI"}));
}

// The fixture's frames: 10 seconds at 15 frames a second.
constexpr int kSourceFrames = 150;

struct Vanishing {
    const char *name;
    void (*takeAway)(const ScratchFolder &scratch, const std::string &source);
    // Whether the export can still read the whole movie: it holds the file open, and only a
    // change to that very file can take data away from it.
    bool stillReadable;
};

const Vanishing kVanishings[] = {
    {"Unlinked", [](const ScratchFolder &, const std::string &source) { fs::remove(source); },
     true},
    {"ReplacedByGarbage",
     [](const ScratchFolder &scratch, const std::string &source) {
         writeBytes(scratch.path() + "/garbage", std::string(100000, 'x'));
         fs::rename(scratch.path() + "/garbage", source);
     },
     true},
    {"Truncated",
     [](const ScratchFolder &, const std::string &source) { fs::resize_file(source, 0); }, false},
};

void PrintTo(const Vanishing &vanishing, std::ostream *out) {
    *out << vanishing.name;
}

class SourceVanishes : public Interruption, public testing::WithParamInterface<Vanishing> {};

// Success means the whole movie was converted; an export that lost its data must say so.
TEST_P(SourceVanishes, SuccessMeansTheWholeMovie) {
    RunningProgram program(programPath(), {m_source}, conversion(m_scratch));
    ASSERT_TRUE(waitUntilExporting(program)) << "the conversion ended before the source went";
    GetParam().takeAway(m_scratch, m_source);
    const RunResult outcome = program.wait();

    ASSERT_TRUE(outcome.exited) << describe(outcome);
    std::vector<std::string> expected;
    if (fs::exists(m_source))
        expected.push_back("clip.3gp");
    if (GetParam().stillReadable || outcome.exitCode == 0) {
        EXPECT_EQ(outcome.exitCode, 0) << describe(outcome);
        EXPECT_EQ(aviProblem(m_output), "");
        EXPECT_EQ(aviVideoFrames(m_output), kSourceFrames) << "a part of the movie is missing";
        expected.push_back("clip.3gp.AVI");
    } else {
        EXPECT_EQ(outcome.exitCode, 1) << describe(outcome);
    }
    EXPECT_EQ(folderEntries(m_work), expected);
    EXPECT_EQ(settingsProblems(m_scratch.settingsFile()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Source, SourceVanishes, testing::ValuesIn(kVanishings),
                         [](const testing::TestParamInfo<Vanishing> &vanishing) {
                             return std::string(vanishing.param.name);
                         });

} // namespace
} // namespace veltrano::faults
