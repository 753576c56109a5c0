// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The output keeps the source's dates: its modification time, and the recording date (the
// movie's own, else the file's) in the AVI's IDIT and ICRD, with the program named in ISFT.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/MovieReport.h"
#include "platform/PlatformTestSupport.h"
#include "platform/engine/output/AviDateTags.h"

namespace {

using namespace veltrano::platform;
using namespace veltrano::platform::test;
using namespace veltrano::test;

constexpr std::time_t kSourceFileTime = 1551675967; // 2019-03-04 05:06:07 UTC

// Local time is Japan's for each test, whatever the machine's zone.
class RecordingDate : public testing::Test {
protected:
    void SetUp() override {
        if (const char *zone = std::getenv("TZ"))
            m_previousZone = zone;
        setenv("TZ", "JST-9", 1);
        tzset();
    }
    void TearDown() override {
        if (m_previousZone)
            setenv("TZ", m_previousZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // A clip whose file was last changed at kSourceFileTime, converted; the output's path.
    std::string convert(const std::string &creationTime) {
        veltrano::clipgen::ClipSpec spec;
        spec.seconds = 1.0;
        spec.creationTime = creationTime;
        const std::string source = makeClip(folder.file("clip.3gp"), spec);
        EXPECT_FALSE(source.empty());
        const timespec times[2] = {{kSourceFileTime, 0}, {kSourceFileTime, 250000000}};
        EXPECT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
        resetMovieReport();
        const ExportResult result = convertMovie(source, source + ".AVI", 0, 0);
        EXPECT_EQ(result.exportError, noErr) << currentMovieReport().failureReason;
        return source + ".AVI";
    }

    ScratchFolder folder;

private:
    std::optional<std::string> m_previousZone;
};

TEST_F(RecordingDate, FormsAreThoseOfRiffAndOfCamerasInLocalTime) {
    const std::time_t time = 1622871000; // 2021-06-05 05:30:00 UTC, 14:30 in Japan
    EXPECT_EQ(engine::riffCreationDate(time), "2021-06-05");
    EXPECT_EQ(engine::aviDateTimeOriginal(time), "Sat Jun 05 14:30:00 2021\n");
    EXPECT_EQ(engine::aviDateTimeOriginal(kSourceFileTime), "Mon Mar 04 14:06:07 2019\n");
}

// A time the calendar functions refuse, or one past the forms' four-digit years, gives no date
// rather than a malformed one.
TEST_F(RecordingDate, OnlyTimesWithACalendarDateOfFourDigitYearsHaveForms) {
    constexpr std::time_t kLastDay = 253402268399; // 9999-12-31 23:59:59 in Japan
    EXPECT_EQ(engine::riffCreationDate(kLastDay), "9999-12-31");
    EXPECT_EQ(engine::aviDateTimeOriginal(kLastDay), "Fri Dec 31 23:59:59 9999\n");
    for (const std::time_t time : {kLastDay + 1, std::numeric_limits<std::time_t>::max(),
                                   std::numeric_limits<std::time_t>::min()}) {
        EXPECT_EQ(engine::riffCreationDate(time), "") << time;
        EXPECT_EQ(engine::aviDateTimeOriginal(time), "") << time;
    }
}

// A file system that keeps any 64-bit time (tmpfs) can hold one without a date.
TEST_F(RecordingDate, ASourceTimeWithoutADateGivesNoDateTags) {
    const ScratchFolder memory(ScratchFolder::Place::Memory);
    veltrano::clipgen::ClipSpec spec;
    spec.seconds = 1.0;
    const std::string source = makeClip(memory.file("clip.3gp"), spec);
    ASSERT_FALSE(source.empty());
    const std::time_t never = std::numeric_limits<std::time_t>::max();
    const timespec times[2] = {{never, 0}, {never, 0}};
    struct stat status {};
    if (utimensat(AT_FDCWD, source.c_str(), times, 0) != 0 || stat(source.c_str(), &status) != 0 ||
        status.st_mtim.tv_sec != never)
        GTEST_SKIP() << "the scratch folder's file system does not keep a time that large";
    ASSERT_EQ(convertMovie(source, source + ".AVI", 0, 0).exportError, noErr);
    MovieFacts avi = readMovie(source + ".AVI");
    EXPECT_TRUE(avi.video.present && avi.audio.present);
    EXPECT_EQ(avi.tags.count("creation_time"), 0u) << avi.tags["creation_time"];
    EXPECT_EQ(avi.tags.count("date"), 0u) << avi.tags["date"];
    EXPECT_EQ(readBytes(source + ".AVI").value_or("").find("IDIT"), std::string::npos);
}

TEST_F(RecordingDate, TheMoviesOwnDateGoesIntoTheAviAndTheFileKeepsTheSourcesTime) {
    const std::string output = convert("2021-06-05T05:30:00Z");
    MovieFacts avi = readMovie(output);
    EXPECT_EQ(avi.tags["creation_time"], "2021-06-05 14:30:00");   // IDIT
    EXPECT_EQ(avi.tags["date"], "2021-06-05");                     // ICRD
    EXPECT_EQ(avi.tags["software"], "VELTRANO " VELTRANO_VERSION); // ISFT, not the library's
    EXPECT_TRUE(avi.video.present && avi.audio.present) << "the streams read as before";

    struct stat status {};
    ASSERT_EQ(stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, kSourceFileTime);
    EXPECT_EQ(status.st_mtim.tv_nsec, 250000000);
}

TEST_F(RecordingDate, WithoutItsOwnDateTheFilesTimeIsTheRecordingDate) {
    MovieFacts avi = readMovie(convert(""));
    EXPECT_EQ(avi.tags["creation_time"], "2019-03-04 14:06:07");
    EXPECT_EQ(avi.tags["date"], "2019-03-04");
}

// Cameras put IDIT in the header list, where photo libraries look for it.
TEST_F(RecordingDate, TheDateChunkLiesInsideTheHeaderList) {
    const std::string output = convert("2021-06-05T05:30:00Z");
    std::ifstream file(output, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_GT(bytes.size(), 24u);
    ASSERT_EQ(bytes.substr(12, 4), "LIST");
    ASSERT_EQ(bytes.substr(20, 4), "hdrl");
    std::uint32_t hdrlSize = 0;
    std::memcpy(&hdrlSize, bytes.data() + 16, 4); // little-endian, as the machine
    const std::size_t idit = bytes.find("IDIT");
    ASSERT_NE(idit, std::string::npos);
    EXPECT_LT(idit, 20 + hdrlSize);
    EXPECT_EQ(bytes.substr(idit + 8, 26), std::string("Sat Jun 05 14:30:00 2021\n", 25) + '\0');
}

// The date goes only where the muxer left room for it; anything else is left as it was.
TEST_F(RecordingDate, AFileLaidOutOtherwiseIsLeftAsItIsAndAFailedReadFails) {
    for (const std::string &content : {std::string("not an AVI at all"),
                                       std::string("RIFF\x10\0\0\0AVI LIST\x04\0\0\0hdrl", 24)}) {
        const std::string path = folder.file("other.avi");
        writeBytes(path, content);
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(engine::addDateTimeOriginal(fd, kSourceFileTime).failed());
        ::close(fd);
        EXPECT_EQ(readBytes(path), content);
    }
    EXPECT_EQ(engine::addDateTimeOriginal(-1, kSourceFileTime).code, ioErr);
}

} // namespace
