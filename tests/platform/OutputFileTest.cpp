/*
 * Checks that an output file appears under its final name only when it is committed. Each test
 * runs for both kinds of temporary, one without a name and one with a hidden name. The fixture
 * creates the file in a scratch folder and writes through its descriptor; the tests then commit it
 * or drop it and look at what the folder holds.
 */
#include "platform/engine/OutputFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "PlatformTestSupport.h"

namespace {

using veltrano::platform::engine::EngineError;
using veltrano::platform::engine::OutputFile;
using namespace veltrano::platform::test;
using namespace veltrano::test;

class OutputFileTest : public testing::TestWithParam<OutputFile::Temporary> {
protected:
    // Uses EXPECT checks because ASSERT cannot be used in a function that returns a value. The
    // result may be null, so a caller must test it before use.
    std::unique_ptr<OutputFile> writeTemporary(const std::string &contents) {
        EngineError error;
        auto file = OutputFile::create(m_folder.file("movie.AVI"), error, GetParam());
        EXPECT_FALSE(error.failed()) << error.reason;
        if (file) {
            EXPECT_EQ(write(file->descriptor(), contents.data(), contents.size()),
                      static_cast<ssize_t>(contents.size()));
        }
        return file;
    }

    ScratchFolder m_folder;
};

TEST_P(OutputFileTest, CommitReplacesTheOlderFileInOneStep) {
    writeBytes(m_folder.file("movie.AVI"), "older");
    auto file = writeTemporary("newer");
    ASSERT_TRUE(file);
    // The data is already written, but the older file must stay readable until the commit.
    EXPECT_EQ(readBytes(m_folder.file("movie.AVI")), "older");
    for (const std::string &name : m_folder.entries()) {
        EXPECT_TRUE(name == "movie.AVI" || name.front() == '.') << name << " is not hidden";
    }
    EXPECT_FALSE(file->commit().failed());
    // Destroying the object first means its cleanup has run as well when the folder is listed.
    file.reset();
    EXPECT_EQ(readBytes(m_folder.file("movie.AVI")), "newer");
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"movie.AVI"});
}

TEST_P(OutputFileTest, AbandonedFileLeavesNothing) {
    writeBytes(m_folder.file("movie.AVI"), "older");
    // Destroyed without a commit, as happens when an export fails halfway.
    writeTemporary("partial").reset();
    EXPECT_EQ(readBytes(m_folder.file("movie.AVI")), "older");
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"movie.AVI"});
}

TEST_P(OutputFileTest, MissingFolderIsDirNotFound) {
    EngineError error;
    // The missing folder is reported, not created.
    EXPECT_EQ(OutputFile::create(m_folder.file("none/movie.AVI"), error, GetParam()), nullptr);
    EXPECT_EQ(error.code, dirNFErr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputFileTest,
                         testing::Values(OutputFile::Temporary::Unnamed,
                                         OutputFile::Temporary::HiddenName),
                         [](const auto &testInfo) {
                             return testInfo.param == OutputFile::Temporary::Unnamed
                                        ? std::string("Unnamed")
                                        : std::string("HiddenName");
                         });

} // namespace
