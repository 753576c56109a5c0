// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The output keeps the source's dates: its modification time, and the recording date (the
// movie's own, else the file's) in the AVI's IDIT and ICRD, with the program named in ISFT.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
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
