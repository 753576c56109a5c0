// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "platform/MovieReport.h"

namespace {

using veltrano::clipgen::AudioCodec;
using veltrano::clipgen::ClipSpec;
using veltrano::clipgen::VideoCodec;
using namespace veltrano::platform;
using namespace veltrano::platform::test;
using namespace veltrano::test;

// The base for the clips in these tests: one second long, with the other fields left at their
// defaults, which give a 176 x 144 picture.
ClipSpec shortClip() {
    ClipSpec spec;
    spec.seconds = 1.0;
    return spec;
}

// A listening socket's name in the file system; it stays after the socket is closed.
std::string makeSocket(const std::string &path) {
    // The zeroed address together with the copy limit of one byte less than the array keeps the
    // name null-terminated, since copy adds no terminator. A longer path would be cut short.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the entry in the folder; the descriptor is not needed after that.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << path;
    ::close(fd);
    return path;
}

// One way an open can fail, with the error code and part of the reason that must be reported for
// it.
struct OpenFailure {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char *name;
    // Makes the file (or not) and returns the path to open.
    std::string (*prepare)(const ScratchFolder &);
    OSErr error;
    // Only a part of the text is given, so the rest of the message can change without breaking the
    // test.
    const char *reasonPart;
};

class OpenFailureTest : public testing::TestWithParam<OpenFailure> {};

// A failed open reports in two ways: the error code through the argument, and the path and reason
// through the movie report.
TEST_P(OpenFailureTest, GivesTheErrorAndItsReasonAndNoMovie) {
    ScratchFolder folder;
    const std::string path = GetParam().prepare(folder);
    // The report is shared state, so it is cleared first; what is read below can then come only
    // from this open.
    resetMovieReport();
    OSErr error = noErr;
    Movie movie = openMovie(path, error);
    EXPECT_EQ(movie, nullptr);
    EXPECT_EQ(error, GetParam().error);
    const MovieReport report = currentMovieReport();
    // The path is reported exactly as it was passed in, even when it is empty or too long.
    EXPECT_EQ(report.failedPath, path);
    EXPECT_NE(report.failureReason.find(GetParam().reasonPart), std::string::npos)
        << report.failureReason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailureTest,
    testing::Values(
        OpenFailure{"Missing", [](const ScratchFolder &f) { return f.file("missing.3gp"); }, fnfErr,
                    "No such file"},
        OpenFailure{"Folder",
                    [](const ScratchFolder &f) {
                        // The folder bears a movie's name, so only its file type can tell it from
                        // a clip.
                        std::filesystem::create_directory(f.file("clip.3gp"));
                        return f.file("clip.3gp");
                    },
                    notAFileErr, "folder"},
        OpenFailure{"Device", [](const ScratchFolder &) { return std::string("/dev/null"); },
                    specialFileErr, "a device"},
        OpenFailure{"Socket", [](const ScratchFolder &f) { return makeSocket(f.file("clip.3gp")); },
                    specialFileErr, "a socket"},
        OpenFailure{"Fifo",
                    [](const ScratchFolder &f) {
                        ::mkfifo(f.file("clip.3gp").c_str(), 0600);
                        // Nothing ever writes to this FIFO, so a plain blocking open for reading
                        // would wait forever. The type has to be found out without such an open.
                        return f.file("clip.3gp");
                    },
                    specialFileErr, "a FIFO"},
        OpenFailure{"LinkLoop",
                    [](const ScratchFolder &f) {
                        // The targets are relative, so each link leads to the other inside the
                        // scratch folder and the path never resolves to a file.
                        std::filesystem::create_symlink("b.3gp", f.file("a.3gp"));
                        std::filesystem::create_symlink("a.3gp", f.file("b.3gp"));
                        return f.file("a.3gp");
                    },
                    linkLoopErr, "symbolic links"},
        OpenFailure{"NotAMovie",
                    [](const ScratchFolder &f) {
                        // The name fits a movie and the content does not, so the refusal must come
                        // from reading the file.
                        writeBytes(f.file("notes.3gp"), "These are notes, not a movie.\n");
                        return f.file("notes.3gp");
                    },
                    invalidMovie, "not a movie"},
        OpenFailure{"EmptyFile",
                    [](const ScratchFolder &f) {
                        // An empty file exists and can be read, so it counts as not a movie rather
                        // than as missing.
                        writeBytes(f.file("empty.mp4"), "");
                        return f.file("empty.mp4");
                    },
                    invalidMovie, "not a movie"},
        OpenFailure{"TruncatedIndexLast",
                    [](const ScratchFolder &f) {
                        ClipSpec spec = shortClip();
                        // Half of the clip is cut off. A movie cut this way must be refused as a
                        // whole, not opened with whatever part can still be read.
                        spec.keepFraction = 0.5;
                        return makeClip(f.file("cut.3gp"), spec);
                    },
                    invalidMovie, "not a movie"},
        OpenFailure{"NoTracks",
                    [](const ScratchFolder &f) {
                        // This file is a movie but has nothing to export, so it gets an error of
                        // its own instead of invalidMovie.
                        veltrano::clipgen::makeTracklessMovie(f.file("none.mp4"));
                        return f.file("none.mp4");
                    },
                    cannotExportErr, "no video or sound track"},
        OpenFailure{"EmptyPath", [](const ScratchFolder &) { return std::string(); }, bdNamErr,
                    "empty"},
        OpenFailure{"PathTooLong",
                    [](const ScratchFolder &f) { return f.path() + "/" + std::string(5000, 'a'); },
                    bdNamErr, "too long"}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(OpenMovieTest, UnreadableFileIsAPermissionError) {
    // Root may read a file whatever its mode, so the open below would succeed and the test would
    // fail for no fault of the code.
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root: file permissions cannot make a file unreadable";
    }
    ScratchFolder folder;
    const std::string path = makeClip(folder.file("locked.3gp"), shortClip());
    // The scratch folder can still remove the file afterwards, as deleting depends on the folder's
    // permissions and not on the file's.
    chmod(path.c_str(), 0);
    OSErr error = noErr;
    EXPECT_EQ(openMovie(path, error), nullptr);
    EXPECT_EQ(error, permErr);
}

// Paths are bytes: blanks, Japanese and bytes that are not UTF-8 all name the file as given.
TEST(OpenMovieTest, AnyPathBytesWork) {
    ScratchFolder folder;
    // The third name is not valid UTF-8, and the last holds a colon, which parts folders in
    // classic Mac OS paths but is an ordinary character here.
    const std::vector<std::string> names = {"with blanks and 'quotes'.3gp", "携帯の動画.3gp",
                                            "latin1-\xE9\xE8-\xFF.3gp", "colon:name.3gp"};
    for (const std::string &name : names) {
        const std::string path = makeClip(folder.file(name), shortClip());
        // It starts as an error, so noErr below shows that a successful open sets it.
        OSErr error = fnfErr;
        Movie movie = openMovie(path, error);
        EXPECT_EQ(error, noErr) << name;
        ASSERT_NE(movie, nullptr) << name;
        DisposeMovie(movie);
    }
}

// The file's content tells its format, whatever its name says: an MP4 named as an AVI, and an
// AVI (one the exporter wrote) named as a 3GP.
TEST(OpenMovieTest, TheContentNotTheNameTellsTheFormat) {
    ScratchFolder folder;
    ClipSpec spec = shortClip();
    spec.container = veltrano::clipgen::Container::Mp4;
    const std::string iso = makeClip(folder.file("iso.avi"), spec);
    const std::string avi = folder.file("avi.3gp");
    // The export makes an 88 x 72 AVI from the 176 pixel wide MP4, so the width read back tells
    // which of the two files was really opened.
    ASSERT_EQ(convertMovie(iso, avi, 88, 72).exportError, noErr);
    for (const auto &[path, width] : {std::pair{iso, 176}, std::pair{avi, 88}}) {
        OSErr error = fnfErr;
        Movie movie = openMovie(path, error);
        ASSERT_EQ(error, noErr) << path;
        Rect box{};
        GetMovieBox(movie, &box);
        EXPECT_EQ(box.right, width) << path;
        DisposeMovie(movie);
    }
}

// An export names its output before the file exists, so a missing file is no error here, although
// opening one as a movie is.
TEST(OpenMovieTest, FileReferenceIsMadeForAFileNotThereYet) {
    ScratchFolder folder;
    std::string path = folder.file("later.AVI");
    FSSpec spec{};
    EXPECT_EQ(NativePathNameToFSSpec(path.data(), &spec, 0), noErr);
    EXPECT_STREQ(spec.path, path.c_str());
}

struct BoxCase {
    const char *name;
    ClipSpec spec;
    // A Rect lists top, left, bottom, right, so a picture 176 wide and 144 high is {0, 0, 144,
    // 176}.
    Rect box;
};

// Gives a short clip with one change made to it. It takes a plain function pointer, so the lambdas
// passed in cannot capture anything.
ClipSpec with(void (*change)(ClipSpec &)) {
    ClipSpec spec = shortClip();
    change(spec);
    return spec;
}

class MovieBoxTest : public testing::TestWithParam<BoxCase> {};

// The box is the size as shown, not as stored: a quarter turn swaps the sides, and a half turn
// leaves them as they are.
TEST_P(MovieBoxTest, IsTheDisplaySize) {
    ScratchFolder folder;
    const std::string path = makeClip(folder.file("clip.mp4"), GetParam().spec);
    OSErr error = noErr;
    Movie movie = openMovie(path, error);
    ASSERT_NE(movie, nullptr);
    // It starts at -1 so that the zeros expected for a movie with sound only must really have been
    // written.
    Rect box{-1, -1, -1, -1};
    GetMovieBox(movie, &box);
    EXPECT_EQ(box.top, GetParam().box.top);
    EXPECT_EQ(box.left, GetParam().box.left);
    EXPECT_EQ(box.bottom, GetParam().box.bottom);
    EXPECT_EQ(box.right, GetParam().box.right);
    DisposeMovie(movie);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovieBoxTest,
    testing::Values(
        BoxCase{"Plain", shortClip(), {0, 0, 144, 176}},
        BoxCase{"Odd",
                with([](ClipSpec &s) {
                    // Odd sides are kept here; rounding to even ones belongs to the export.
                    s.width = 175;
                    s.height = 143;
                }),
                {0, 0, 143, 175}},
        BoxCase{"PortraitUpright", with([](ClipSpec &s) { s.rotation = 90; }), {0, 0, 176, 144}},
        BoxCase{"UpsideDown", with([](ClipSpec &s) { s.rotation = 180; }), {0, 0, 144, 176}},
        BoxCase{"AnamorphicKeepsItsShape",
                with([](ClipSpec &s) {
                    // Pixels wider than they are high stretch the width and leave the height
                    // alone: 176 * 12 / 11 = 192.
                    s.sampleAspectNum = 12;
                    s.sampleAspectDen = 11;
                }),
                {0, 0, 144, 192}},
        BoxCase{"SoundOnlyIsEmpty",
                with([](ClipSpec &s) { s.video = VideoCodec::None; }),
                {0, 0, 0, 0}}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(MovieDurationTest, IsInMillisecondsOfTheMovie) {
    ScratchFolder folder;
    ClipSpec spec = shortClip();
    spec.seconds = 3.0;
    // Without sound, the length can come only from the video track.
    spec.audio = AudioCodec::None;
    const std::string path = makeClip(folder.file("three.3gp"), spec);
    OSErr error = noErr;
    Movie movie = openMovie(path, error);
    ASSERT_NE(movie, nullptr);
    // The length may be off by a fifteenth of a second, as frames need not end exactly on the
    // third second.
    EXPECT_NEAR(GetMovieDuration(movie), 3 * kMovieTimeScale, kMovieTimeScale / 15);
    DisposeMovie(movie);
    // A null movie has the length 0 and is not an error.
    EXPECT_EQ(GetMovieDuration(nullptr), 0);
}

// The program opens each source twice (for its size, then for the export): the second open may
// reuse what the first read, but only of the very same file. One replaced under the same name,
// or rewritten where it lies, is read anew.
TEST(MovieFileTest, OpeningAgainReadsAFileThatChangedSince) {
    ScratchFolder folder;
    ClipSpec small = shortClip();
    ClipSpec large = shortClip();
    // The second clip differs in both size and length, so neither can be right by chance if old
    // data is used again.
    large.width = 320;
    large.height = 240;
    large.seconds = 2.0;
    const std::string path = makeClip(folder.file("clip.3gp"), small);
    const std::string other = makeClip(folder.file("other.3gp"), large);
    // The first clip's bytes are kept so that they can be written back later, when its file has
    // been replaced.
    const std::optional<std::string> smallBytes = readBytes(path);
    ASSERT_TRUE(smallBytes);
    // Opens the path again and sums up what it finds. The movie is handed back still open, and the
    // caller must dispose of it.
    const auto boxAndLength = [&path] {
        OSErr error = noErr;
        Movie movie = openMovie(path, error);
        EXPECT_NE(movie, nullptr) << error;
        Rect box{};
        GetMovieBox(movie, &box);
        // Width and height are packed into one number, 176 x 144 as 176144, and the length is cut
        // down to whole tenths of a second, so that a small excess over one second still gives 10.
        const auto seen = std::make_pair(box.right * 1000 + box.bottom,
                                         GetMovieDuration(movie) / (kMovieTimeScale / 10));
        return std::make_pair(movie, seen);
    };
    const auto [first, smallSeen] = boxAndLength();
    EXPECT_EQ(smallSeen, std::make_pair(176 * 1000 + 144, 10));

    // The rename puts a different file under the same name while the first movie is still open.
    std::filesystem::rename(other, path);
    const auto [replaced, largeSeen] = boxAndLength();
    EXPECT_EQ(largeSeen, std::make_pair(320 * 1000 + 240, 20)) << "replaced under its name";

    writeBytes(path, *smallBytes);
    const auto [rewritten, rewrittenSeen] = boxAndLength();
    // The open just before this one saw the large clip, so reusing its data would show up here as
    // 320 x 240.
    EXPECT_EQ(rewrittenSeen, smallSeen) << "rewritten in place";
    // All three movies stay open until here, so each reopening happens while the earlier ones are
    // in use.
    for (Movie movie : {first, replaced, rewritten})
        DisposeMovie(movie);
}

TEST(MovieFileTest, MovieOutlivesItsFileAndUnknownNumbersAreRefused) {
    ScratchFolder folder;
    std::string path = makeClip(folder.file("clip.3gp"), shortClip());
    FSSpec spec{};
    ASSERT_EQ(NativePathNameToFSSpec(path.data(), &spec, 0), noErr);
    short refNum = 0;
    ASSERT_EQ(OpenMovieFile(&spec, &refNum, fsRdPerm), noErr);
    Movie movie = nullptr;
    ASSERT_EQ(NewMovieFromFile(&movie, refNum, nullptr, nullptr, newMovieActive, nullptr), noErr);
    // The movie does not depend on the open file it was made from, so the file number can be given
    // back at once.
    EXPECT_EQ(CloseMovieFile(refNum), noErr);
    // The number is no longer known after closing, so a second close and a new movie from it are
    // both refused.
    EXPECT_EQ(CloseMovieFile(refNum), paramErr);
    Movie other = nullptr;
    EXPECT_EQ(NewMovieFromFile(&other, refNum, nullptr, nullptr, newMovieActive, nullptr),
              paramErr);
    EXPECT_EQ(other, nullptr);
    std::filesystem::remove(path);
    // The movie still answers once its file has been deleted.
    EXPECT_GT(GetMovieDuration(movie), 0);
    DisposeMovie(movie);
}

} // namespace
