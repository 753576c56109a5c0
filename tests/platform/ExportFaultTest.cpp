// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Failed and cancelled exports: the error comes back, no file appears under the output name, an
// older file of that name is untouched and no temporary file is left.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "platform/MovieReport.h"

namespace {

using veltrano::clipgen::ClipSpec;
using namespace veltrano::platform;
using namespace veltrano::platform::test;
using namespace veltrano::test;

// Makes exports fail, or stops them at a chosen moment, then examines the returned error, the
// movie report and the output folder. The source clip and the output live in separate scratch
// folders, so a listing of the output folder shows nothing but what the test and the export put
// there. Most tests first write these contents under the output name and compare them afterwards.
// The cancelling tests steer their progress function through globals, which must be set before the
// conversion starts.
const std::string kOlderContents = "an older file of the same name\n";

// A tmpfs mounted for one test; tests run as root in CI, where permissions do not stop writes.
class TmpfsMount {
public:
    TmpfsMount(const std::string &path, const char *options) : m_path(path) {
        // The mount point must exist before the mount.
        std::filesystem::create_directory(path);
        m_mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0;
        // errno is kept at once, because later calls may overwrite it before the test asks for the
        // reason.
        m_error = m_mounted ? 0 : errno;
    }
    // Detaching works even while something still uses the mount. The object is local to a test
    // body, so it goes before the fixture removes the scratch folder around it.
    ~TmpfsMount() {
        if (m_mounted) {
            umount2(m_path.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return m_mounted; }
    std::string why() const { return std::strerror(m_error); }

    void remountReadOnly() {
        m_mounted = mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0 &&
                    m_mounted;
    }

private:
    std::string m_path;
    bool m_mounted = false;
    int m_error = 0;
};

class ExportFaultTest : public testing::Test {
protected:
    void SetUp() override {
        ClipSpec spec;
        spec.seconds = 4.0;
        m_source = makeClip(m_sources.file("clip.3gp"), spec);
    }

    // The report is reset first, so what a test reads from it afterwards belongs to this
    // conversion alone.
    ExportResult convertInto(const std::string &output, MovieProgressUPP progress = nullptr) {
        resetMovieReport();
        return convertMovie(m_source, output, 88, 72, progress);
    }

    ScratchFolder m_sources;
    ScratchFolder m_outputs;
    std::string m_source;
};

TEST_F(ExportFaultTest, MissingOutputFolder) {
    // The folder "gone" is never created, and the empty listing below shows that the export does
    // not create it either.
    const std::string output = m_outputs.file("gone/clip.3gp.AVI");
    const ExportResult result = convertInto(output);
    EXPECT_EQ(result.exportError, dirNFErr);
    EXPECT_EQ(currentMovieReport().failedPath, output);
    EXPECT_FALSE(currentMovieReport().exportWritten);
    EXPECT_TRUE(m_outputs.entries().empty());
}

TEST_F(ExportFaultTest, UnwritableOutputFolder) {
    const std::string folder = m_outputs.file("locked");
    // Stays empty for an ordinary user, which also tells the end of the test whether permissions
    // have to be given back.
    std::optional<TmpfsMount> mount;
    if (geteuid() == 0) {
        // Permissions do not stop root, a read-only file system does.
        mount.emplace(folder, "size=1m,mode=0755");
        if (!mount->mounted()) {
            GTEST_SKIP() << "running as root and cannot mount a tmpfs to make a read-only "
                            "folder: "
                         << mount->why();
        }
        // The older file has to be written while the file system still accepts writes, so the
        // remount comes second.
        writeBytes(folder + "/clip.3gp.AVI", kOlderContents);
        mount->remountReadOnly();
        ASSERT_TRUE(mount->mounted());
    } else {
        std::filesystem::create_directory(folder);
        writeBytes(folder + "/clip.3gp.AVI", kOlderContents);
        // Read and search rights let the test read the older file back, while making or renaming a
        // file in the folder needs the write right that is missing.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    }
    const ExportResult result = convertInto(folder + "/clip.3gp.AVI");
    EXPECT_EQ(result.exportError, permErr);
    EXPECT_NE(currentMovieReport().failureReason.find("cannot write in the output folder"),
              std::string::npos)
        << currentMovieReport().failureReason;
    EXPECT_EQ(readBytes(folder + "/clip.3gp.AVI"), kOlderContents);
    // Without the write right the scratch folder could not delete the file inside.
    if (!mount) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
}

TEST_F(ExportFaultTest, DiskFull) {
    const std::string folder = m_outputs.file("small");
    // The 64 KiB must hold the older file and still run out during the export of the four-second
    // clip.
    TmpfsMount mount(folder, "size=64k");
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs to fill the disk: " << mount.why();
    }
    const std::string output = folder + "/clip.3gp.AVI";
    writeBytes(output, kOlderContents);
    const ExportResult result = convertInto(output);
    EXPECT_EQ(result.exportError, dskFulErr);
    EXPECT_NE(currentMovieReport().failureReason.find("disk is full"), std::string::npos)
        << currentMovieReport().failureReason;
    EXPECT_EQ(readBytes(output), kOlderContents);
    // One entry means that the older file is there and no partial output stayed beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ExportFaultTest, OutputNameIsAFolder) {
    const std::string output = m_outputs.file("clip.3gp.AVI");
    std::filesystem::create_directory(output);
    const ExportResult result = convertInto(output);
    // Which error comes back is left open; what counts is that the export fails and the folder
    // stays a folder.
    EXPECT_NE(result.exportError, noErr);
    EXPECT_TRUE(std::filesystem::is_directory(output));
    EXPECT_EQ(m_outputs.entries(), std::vector<std::string>{"clip.3gp.AVI"});
}

// Which progress call answers "stop": the opening notice, the first progress report, or 1.0.
struct CancelCase {
    // Becomes part of the generated test's name, so it may hold only letters and digits.
    const char *name;
    short message;
    Fixed fraction; // -1: any
};

// The progress function gets no pointer to the test, so the case to act on and the fraction it
// stopped at pass through these two globals.
CancelCase g_cancel;
Fixed g_cancelledAt = -1;

OSErr cancelWhenAsked(Movie, short message, short, Fixed fraction, long) {
    // A negative fraction matches any report of the message. Fixed has 16 fractional bits, so
    // 0x10000 is 1.0: in the "AtTheEnd" case a report of 0x8000, one half, is answered with 0 and
    // the export goes on until the full value arrives.
    if (message == g_cancel.message && (g_cancel.fraction < 0 || fraction == g_cancel.fraction)) {
        g_cancelledAt = fraction;
        // An answer other than 0 asks the export to stop, and the caller then sees
        // userCanceledErr.
        return 1;
    }
    return 0;
}

class CancelTest : public ExportFaultTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, LeavesTheOlderFileAndNothingElse) {
    g_cancel = GetParam();
    // The globals outlive a test, so the fraction left by the case before is cleared.
    g_cancelledAt = -1;
    const std::string output = m_outputs.file("clip.3gp.AVI");
    writeBytes(output, kOlderContents);
    const ExportResult result = convertInto(output, &cancelWhenAsked);
    EXPECT_EQ(result.exportError, userCanceledErr);
    EXPECT_FALSE(currentMovieReport().exportWritten);
    EXPECT_EQ(readBytes(output), kOlderContents);
    EXPECT_EQ(m_outputs.entries(), std::vector<std::string>{"clip.3gp.AVI"});
    // True for "AtFirstProgress" alone: "AtOpening" has another message and "AtTheEnd" names the
    // fraction 1.0.
    if (GetParam().message == movieProgressUpdatePercent && GetParam().fraction < 0) {
        EXPECT_LT(g_cancelledAt, 0x10000) << "stopped while the export was still running";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, CancelTest,
    testing::Values(CancelCase{"AtOpening", movieProgressOpen, -1},
                    CancelCase{"AtFirstProgress", movieProgressUpdatePercent, -1},
                    CancelCase{"AtTheEnd", movieProgressUpdatePercent, 0x10000}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// A long clip of small pictures is encoded by two contexts on threads of their own: a cancel while
// they have work queued stops them too, and the export ends as any cancelled one does.
TEST_F(ExportFaultTest, CancelWhileALongClipIsEncodedStopsEveryThread) {
    g_cancel = {"AtFirstProgress", movieProgressUpdatePercent, -1};
    ClipSpec spec;
    spec.seconds = 70.0;
    // Takes the place of the four-second clip from SetUp, which convertInto would otherwise use.
    m_source = makeClip(m_sources.file("long.3gp"), spec);
    g_cancelledAt = -1;
    const std::string output = m_outputs.file("long.3gp.AVI");
    writeBytes(output, kOlderContents);
    const ExportResult result = convertInto(output, &cancelWhenAsked);
    EXPECT_EQ(result.exportError, userCanceledErr);
    EXPECT_LT(g_cancelledAt, 0x10000) << "stopped while the export was still running";
    EXPECT_EQ(readBytes(output), kOlderContents);
    EXPECT_EQ(m_outputs.entries(), std::vector<std::string>{"long.3gp.AVI"});
}

// SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up. Waiting for a
// progress report, rather than the opening notice, puts the kill inside the running export.
OSErr killWhenProgressing(Movie, short message, short, Fixed, long) {
    if (message == movieProgressUpdatePercent) {
        raise(SIGKILL);
    }
    return 0;
}

TEST_F(ExportFaultTest, KilledExportLeavesTheOlderFileAndNothingElse) {
    // This style starts the child as a new run of the test program instead of only forking, which
    // matters where threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string output = m_outputs.file("clip.3gp.AVI");
    writeBytes(output, kOlderContents);
    EXPECT_EXIT(convertInto(output, &killWhenProgressing), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(readBytes(output), kOlderContents);
    EXPECT_EQ(m_outputs.entries(), std::vector<std::string>{"clip.3gp.AVI"});
}

// Shown at its own size, this anamorphic clip is wider than the MPEG-4 encoder takes.
TEST_F(ExportFaultTest, PictureTheEncoderCannotTakeIsRefusedWithItsSize) {
    ClipSpec spec;
    // A sample aspect of 100 to 1 stretches the clip's width of 176 to 17600, the number in the
    // expected message.
    spec.sampleAspectNum = 100;
    spec.sampleAspectDen = 1;
    const std::string source = makeClip(m_sources.file("wide.3gp"), spec);
    const std::string output = m_outputs.file("wide.3gp.AVI");
    writeBytes(output, kOlderContents);
    resetMovieReport();
    // Called directly because convertInto asks for 88 by 72; the zeros keep the clip's own shown
    // size, which is what must be refused.
    const ExportResult result = convertMovie(source, output, 0, 0);
    EXPECT_EQ(result.exportError, paramErr);
    EXPECT_EQ(currentMovieReport().failureReason,
              "the picture width 17600 is more than the MPEG-4 encoder takes (at most 8190)");
    EXPECT_EQ(readBytes(output), kOlderContents);
    EXPECT_EQ(m_outputs.entries(), std::vector<std::string>{"wide.3gp.AVI"});
}

TEST_F(ExportFaultTest, SuccessfulExportReplacesTheOlderFile) {
    const std::string output = m_outputs.file("clip.3gp.AVI");
    writeBytes(output, kOlderContents);
    // The checks below read the new file, so they make sense only after a success.
    ASSERT_EQ(convertInto(output).exportError, noErr);
    EXPECT_EQ(readMovie(output).format, "avi");
    EXPECT_EQ(m_outputs.entries(), std::vector<std::string>{"clip.3gp.AVI"});
    EXPECT_TRUE(currentMovieReport().exportWritten);
}

TEST_F(ExportFaultTest, BadArgumentsAreRefused) {
    ComponentInstance exporter = OpenDefaultComponent('spit', 'VfW ');
    OSErr error = noErr;
    Movie movie = openMovie(m_source, error);
    FSSpec output{};
    // A named, non-const string, because the path is handed over as a writable char pointer.
    std::string path = m_outputs.file("out.AVI");
    NativePathNameToFSSpec(path.data(), &output, 0);
    // Each of the four calls spoils one argument and leaves the others valid, so the error can be
    // traced to it: no exporter, no output, no movie, then a start time of -1.
    EXPECT_EQ(MovieExportToFile(nullptr, &output, movie, nullptr, 0, 1000), paramErr);
    EXPECT_EQ(MovieExportToFile(exporter, nullptr, movie, nullptr, 0, 1000), paramErr);
    EXPECT_EQ(MovieExportToFile(exporter, &output, nullptr, nullptr, 0, 1000), paramErr);
    EXPECT_EQ(MovieExportToFile(exporter, &output, movie, nullptr, -1, 1000), paramErr);
    EXPECT_TRUE(m_outputs.entries().empty());
    // A refused export does not take over the movie or the exporter, so both are released here.
    DisposeMovie(movie);
    CloseComponent(exporter);
}

} // namespace
