// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Odd files at either end of a conversion: a source that is no regular file, an output name that
// is taken by something that may not be replaced, names at the length limits and names holding
// control characters. Each run must end at once with one clear line, and write nothing.
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "faults/Checks.h"
#include "faults/FaultRuns.h"

namespace veltrano::faults {
namespace {

namespace fs = std::filesystem;

using namespace veltrano::test;

class OddFile : public testing::Test {
protected:
    // The one line on stderr that says why nothing was converted.
    void expectRefused(const RunResult &outcome, const std::string &reasonPart) {
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << describe(outcome);
        EXPECT_NE(outcome.standardError.find(reasonPart), std::string::npos)
            << outcome.standardError;
        EXPECT_EQ(std::count(outcome.standardError.begin(), outcome.standardError.end(), '\n'), 1)
            << outcome.standardError;
    }

    ScratchFolder m_scratch;
    std::string m_work = m_scratch.subfolder("work");
};

TEST_F(OddFile, FifoAsTheSourceIsRefusedAtOnce) {
    const std::string fifo = m_work + "/clip.3gp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    RunOptions options = conversion(m_scratch);
    options.timeoutSeconds = 30;
    const RunResult outcome = runProgram(programPath(), {fifo}, options);
    ASSERT_FALSE(outcome.timedOut) << "the program waited on the FIFO";
    expectRefused(outcome, fifo + ": the path names a FIFO, not a movie file");
    EXPECT_EQ(folderEntries(m_work), std::vector<std::string>{"clip.3gp"});
}

// A link loop, and a "movie" that is a playlist of a file beside it: each is refused with its
// true cause, and nothing is written.
TEST_F(OddFile, SourcesThatAreNoMovieFileAreRefusedWithTheirCause) {
    ASSERT_FALSE(makeClip(m_work + "/private.3gp", smallClip()).empty());
    fs::create_symlink("loop.3gp", m_work + "/loop.3gp");
    writeBytes(m_work + "/playlist.3gp", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nfile://" +
                                             m_work + "/private.3gp\n#EXT-X-ENDLIST\n");
    const std::pair<std::string, std::string> cases[] = {
        {"loop.3gp", "cannot open the file: Too many levels of symbolic links"},
        {"playlist.3gp",
         "not a movie the platform can open: it reads as Apple HTTP Live Streaming (hls)"}};
    for (const auto &[name, reason] : cases) {
        const std::string source = m_work + "/" + name;
        expectRefused(convert(m_scratch, source), source + ": " + reason);
    }
    EXPECT_EQ(folderEntries(m_work),
              (std::vector<std::string>{"loop.3gp", "playlist.3gp", "private.3gp"}));
}

TEST_F(OddFile, ReadOnlyOlderOutputIsKeptAndSaidSo) {
    const std::string source = m_work + "/clip.3gp";
    ASSERT_FALSE(makeClip(source, smallClip()).empty());
    writeBytes(source + ".AVI", "older");
    ::chmod((source + ".AVI").c_str(), 0444);
    expectRefused(convert(m_scratch, source), "the older output file is read-only");
    EXPECT_EQ(readBytes(source + ".AVI"), "older");
    EXPECT_EQ(folderEntries(m_work), (std::vector<std::string>{"clip.3gp", "clip.3gp.AVI"}));
}

// Quotes are ordinary in Linux file names: the one named is converted, never its neighbour
// without them.
TEST_F(OddFile, NamesWithQuotesAtTheirEndsConvertThemselves) {
    ASSERT_FALSE(makeClip(m_work + "/clip.3gp", smallClip()).empty());
    for (const std::string name : {"clip.3gp\"", "\"clip.3gp", "\"clip\".3gp"}) {
        const std::string source = m_work + "/" + name;
        fs::copy_file(m_work + "/clip.3gp", source);
        const RunResult outcome = convert(m_scratch, source);
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << name << ": " << describe(outcome);
        EXPECT_EQ(aviProblem(source + ".AVI"), "") << name;
        EXPECT_FALSE(fs::exists(m_work + "/clip.3gp.AVI")) << name;
    }
}

TEST_F(OddFile, ReplacedOutputKeepsItsPermissions) {
    const std::string source = m_work + "/clip.3gp";
    ASSERT_FALSE(makeClip(source, smallClip()).empty());
    writeBytes(source + ".AVI", "older");
    ::chmod((source + ".AVI").c_str(), 0600);
    const RunResult outcome = convert(m_scratch, source);
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << describe(outcome);
    EXPECT_EQ(aviProblem(source + ".AVI"), "");
    EXPECT_EQ(fs::status(source + ".AVI").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// An SD card's FAT: no unnamed temporary files, and no modes to give the new file.
TEST_F(OddFile, OlderOutputIsReplacedWhereFilesHaveNoModes) {
    const std::string source = m_work + "/clip.3gp";
    ASSERT_FALSE(makeClip(source, smallClip()).empty());
    writeBytes(source + ".AVI", "older");
    RunOptions options = conversion(m_scratch);
    preloadSystemShim(options,
                      {{"VELTRANO_SHIM_NO_UNNAMED_FILES", "1"}, {"VELTRANO_SHIM_NO_MODES", "1"}});
    const RunResult outcome = runProgram(programPath(), {source}, options);
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << describe(outcome);
    EXPECT_EQ(aviProblem(source + ".AVI"), "");
    EXPECT_EQ(folderEntries(m_work), (std::vector<std::string>{"clip.3gp", "clip.3gp.AVI"}));
}

// Up to the longest name the file system takes, less the ".AVI": the temporary file never needs
// more room than the output itself.
TEST_F(OddFile, SourceNamesUpToTheLimitConvert) {
    for (const std::size_t length : {237u, 245u, 251u}) {
        SCOPED_TRACE(length);
        const std::string source = m_work + "/" + std::string(length - 4, 'n') + ".3gp";
        ASSERT_FALSE(makeClip(source, smallClip()).empty());
        const RunResult outcome = convert(m_scratch, source);
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << describe(outcome);
        EXPECT_EQ(aviProblem(source + ".AVI"), "");
        fs::remove(source);
        fs::remove(source + ".AVI");
    }
}

TEST_F(OddFile, OutputNameTooLongIsSaidBeforeTheExport) {
    const std::string source = m_work + "/" + std::string(249, 'n') + ".3gp";
    ASSERT_FALSE(makeClip(source, smallClip()).empty());
    expectRefused(convert(m_scratch, source), source + ".AVI: the output file's name is too long");
}

// A source path that fits, whose output path does not: the reason names the output path.
TEST_F(OddFile, OutputPathTooLongIsSaidWithThePath) {
    std::string folder = m_work;
    while (folder.size() < 3800)
        folder += "/" + std::string(200, 'd');
    fs::create_directories(folder);
    const std::string source = folder + "/" + std::string(4093 - folder.size() - 5, 'n') + ".3gp";
    ASSERT_EQ(source.size(), 4093u);
    ASSERT_FALSE(makeClip(source, smallClip()).empty());
    expectRefused(convert(m_scratch, source), source + ".AVI: the path is too long");
}

TEST_F(OddFile, EmptyPathIsSaidSo) {
    expectRefused(convert(m_scratch, ""), "veltrano: the path is empty");
}

// A line break or escape sequence in a name must not split or garble the one line.
TEST_F(OddFile, ControlCharactersInThePathAreEscaped) {
    const std::string source = m_work + "/two\nlines\x1b[2J.txt";
    writeBytes(source, "not a movie");
    expectRefused(convert(m_scratch, source), "/two\\nlines\\x1b[2J.txt: ");
}

// A damaged source converts (what could be read is worth having), but never without a word.
TEST_F(OddFile, DamagedSourceConvertsWithAWarning) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        const std::string source = m_work + (damaged ? "/damaged.3gp" : "/whole.3gp");
        clipgen::ClipSpec spec = smallClip();
        spec.seconds = 10;
        spec.videoBitRate = 400000;
        ASSERT_FALSE(makeClip(source, spec).empty());
        if (damaged)
            damageTheMiddle(source);
        const RunResult outcome = convert(m_scratch, source);
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << describe(outcome);
        EXPECT_EQ(aviProblem(source + ".AVI"), "");
        EXPECT_EQ(outcome.standardError.find(source + ": the movie is damaged") !=
                      std::string::npos,
                  damaged)
            << outcome.standardError;
    }
}

} // namespace
} // namespace veltrano::faults
