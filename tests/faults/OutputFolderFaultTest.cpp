// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The output cannot be written: the disk fills up, or the folder is not the user's to write.
// The program must end with exit code 1 and a reason, leave no part of an output behind, keep an
// older output of the same name as it was, and still store its settings whole.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "faults/Checks.h"
#include "faults/FaultRuns.h"

namespace veltrano::faults {
namespace {

using namespace veltrano::test;

namespace fs = std::filesystem;

constexpr char kOlderOutput[] = "an older conversion that must survive a failed one\n";

// A small tmpfs over a folder, unmounted again at the end of the test.
class SmallDisk {
public:
    SmallDisk(const std::string &folder, std::uintmax_t bytes) : m_folder(folder) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        m_mounted =
            ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        m_error = errno;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    std::string error() const { return std::strerror(m_error); }

private:
    std::string m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

// Whether an older output of the same name is there before the run.
enum class Older { Absent, Present };

class OutputFolderFault : public testing::TestWithParam<Older> {
protected:
    // Puts the clip (and the older output) into the work folder.
    void placeSource(const std::string &clip) {
        fs::copy_file(clip, m_source);
        if (GetParam() == Older::Present)
            writeBytes(m_output, kOlderOutput);
    }

    void expectNothingWritten(const RunResult &outcome) {
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << describe(outcome);
        // The reason names the output: the source was read, the writing failed.
        EXPECT_NE(outcome.standardError.find("veltrano: " + m_output + ": "), std::string::npos)
            << "no reason about the output on stderr: " << outcome.standardError;
        std::vector<std::string> expected{"clip.3gp"};
        if (GetParam() == Older::Present) {
            expected.push_back("clip.3gp.AVI");
            EXPECT_TRUE(readBytes(m_output) == kOlderOutput) << "the older output was changed";
        }
        EXPECT_EQ(folderEntries(m_work), expected);
        EXPECT_EQ(settingsProblems(m_scratch.settingsFile()), std::vector<std::string>{});
    }

    ScratchFolder m_scratch;
    std::string m_work = m_scratch.subfolder("work");
    std::string m_source = m_work + "/clip.3gp";
    std::string m_output = m_source + ".AVI";
};

TEST_P(OutputFolderFault, FullDiskLeavesNoPartialOutput) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string clip = m_scratch.path() + "/clip.3gp";
    ASSERT_FALSE(makeClip(clip, smallClip()).empty());
    // Room for the source and the older output, not for the converted movie (well over 100 KB).
    SmallDisk disk(m_work, fs::file_size(clip) + 48 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();
    placeSource(clip);

    expectNothingWritten(convert(m_scratch, m_source));
}

TEST_P(OutputFolderFault, FolderTheUserMayNotWriteLeavesNoOutput) {
    const auto user = unprivilegedUser();
    if (!user)
        GTEST_SKIP() << "running as root and there is no user 'nobody' to run the program as";
    m_scratch.openToOtherUsers();
    const std::string clip = m_scratch.path() + "/clip.3gp";
    ASSERT_FALSE(makeClip(clip, smallClip()).empty());
    placeSource(clip);
    giveTo(m_scratch.settingsHome(), *user);
    fs::permissions(m_work,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    expectNothingWritten(convert(m_scratch, m_source, user));
}

std::string olderName(const testing::TestParamInfo<Older> &older) {
    return older.param == Older::Present ? "OlderOutputPresent" : "NoOlderOutput";
}

INSTANTIATE_TEST_SUITE_P(Older, OutputFolderFault, testing::Values(Older::Absent, Older::Present),
                         olderName);

} // namespace
} // namespace veltrano::faults
