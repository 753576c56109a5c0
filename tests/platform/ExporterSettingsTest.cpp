// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "app/ExportSize.h"

namespace {

using veltrano::clipgen::ClipSpec;
using namespace veltrano::platform::test;
using namespace veltrano::test;

// Each test gets an exporter of its own, opened in SetUp and closed in TearDown, so settings
// written by one test do not reach the next.
class ExporterSettingsTest : public testing::Test {
protected:
    void SetUp() override { m_exporter = OpenDefaultComponent('spit', 'VfW '); }
    void TearDown() override { CloseComponent(m_exporter); }

    ComponentInstance m_exporter = nullptr;
};

TEST_F(ExporterSettingsTest, DefaultsHoldTheVideoFormatAndNoSize) {
    QTAtomContainer settings = nullptr;
    // The caller owns the container it is handed and must dispose of it.
    ASSERT_EQ(MovieExportGetSettingsAsAtomContainer(m_exporter, &settings), noErr);
    ASSERT_NE(settings, nullptr);
    const QTAtom video = QTFindChildByID(settings, kParentAtomIsContainer, 'vide', 1, nullptr);
    ASSERT_NE(video, 0);
    // The find call gives 0 for an atom that is not there, so these two lines check that no size
    // is stored until one is set.
    EXPECT_EQ(QTFindChildByID(settings, video, 'wdth', 1, nullptr), 0);
    EXPECT_EQ(QTFindChildByID(settings, video, 'hegt', 1, nullptr), 0);
    const QTAtom codec = QTFindChildByID(settings, video, 'cmpr', 1, nullptr);
    long size = 0;
    char *data = nullptr;
    // The pointer leads into the container, so the bytes are copied to a string before the
    // container is disposed of.
    ASSERT_EQ(QTGetAtomDataPtr(settings, codec, &size, &data), noErr);
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), "XVID");
    EXPECT_EQ(QTDisposeAtomContainer(settings), noErr);
}

TEST_F(ExporterSettingsTest, EachCallHandsOutANewContainerWithTheSizeSet) {
    // Height comes before width here: the 'wdth' atom checked below holds the 88 made from 87.5,
    // the last argument.
    ASSERT_EQ(WriteExportSize(m_exporter, X2Fix(71.5), X2Fix(87.5)), noErr);
    QTAtomContainer first = nullptr;
    QTAtomContainer second = nullptr;
    MovieExportGetSettingsAsAtomContainer(m_exporter, &first);
    // The second container must be a separate one, since both are disposed of at the end.
    MovieExportGetSettingsAsAtomContainer(m_exporter, &second);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    const QTAtom video = QTFindChildByID(first, kParentAtomIsContainer, 'vide', 1, nullptr);
    long size = 0;
    char *data = nullptr;
    ASSERT_EQ(
        QTGetAtomDataPtr(first, QTFindChildByID(first, video, 'wdth', 1, nullptr), &size, &data),
        noErr);
    // The side is a four-byte 16.16 number: 88.0 is 0x00580000, hence the bytes 00 58 00 00. They
    // contain zeros, so they are compared by length and not as a string.
    ASSERT_EQ(size, 4);
    // 87.5 is rounded to the nearest even side, 88, stored most significant byte first.
    EXPECT_EQ(std::memcmp(data, "\x00\x58\x00\x00", 4), 0);
    QTDisposeAtomContainer(first);
    QTDisposeAtomContainer(second);
}

TEST_F(ExporterSettingsTest, SizeTheEncoderCannotTakeIsRefusedAndNothingIsWritten) {
    // The last argument is the width: 9000 is above the encoder's limit of 8190, and the next line
    // tries a negative one.
    EXPECT_EQ(WriteExportSize(m_exporter, X2Fix(100), X2Fix(9000)), paramErr);
    EXPECT_EQ(WriteExportSize(m_exporter, X2Fix(100), X2Fix(-2)), paramErr);

    ScratchFolder folder;
    ClipSpec spec;
    spec.seconds = 1.0;
    const std::string source = makeClip(folder.file("clip.3gp"), spec);
    // Here the width comes first, unlike in WriteExportSize. The refused size must also stop the
    // export that follows.
    const ExportResult result = convertMovie(source, source + ".AVI", 100000, 100);
    EXPECT_EQ(result.settingsError, paramErr);
    EXPECT_EQ(result.exportError, paramErr);
    // The clip is the only entry left, so the refused export made neither an output nor a
    // temporary file.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"clip.3gp"});
}

TEST_F(ExporterSettingsTest, ZeroSizeMeansTheSourceDisplaySize) {
    ScratchFolder folder;
    ClipSpec spec;
    spec.seconds = 1.0;
    spec.width = 175;
    spec.height = 143;
    const std::string source = makeClip(folder.file("odd.3gp"), spec);
    // A tiny width is not a zero one: in 16.16 steps 0.0001 is 6.55, which rounds to 7, so it
    // counts as a given size and goes up to the smallest even side.
    EXPECT_EQ(convertMovie(source, source + ".AVI", 0.0001, 0).exportError, noErr);
    // 0.0001 x 0: the width becomes the smallest picture side, the zero height the source's.
    EXPECT_EQ(readMovie(source + ".AVI").video.width, 2);
    EXPECT_EQ(readMovie(source + ".AVI").video.height, 144);

    ComponentInstance exporter = OpenDefaultComponent('spit', 'VfW ');
    OSErr error = noErr;
    Movie movie = openMovie(source, error);
    // With both sides zero, width and height are each taken from the source.
    ASSERT_EQ(WriteExportSize(exporter, X2Fix(0), X2Fix(0)), noErr);
    std::string output = source + ".zero.AVI";
    FSSpec outputSpec{};
    NativePathNameToFSSpec(output.data(), &outputSpec, 0);
    // The null track and the range from 0 to the movie's duration ask for the whole movie.
    EXPECT_EQ(MovieExportToFile(exporter, &outputSpec, movie, nullptr, 0, GetMovieDuration(movie)),
              noErr);
    const MovieFacts out = readMovie(output);
    EXPECT_EQ(out.video.width, 176); // 175 x 143 rounded to even sides
    EXPECT_EQ(out.video.height, 144);
    DisposeMovie(movie);
    CloseComponent(exporter);
}

TEST_F(ExporterSettingsTest, MalformedSizeDataIsRefused) {
    QTAtomContainer settings = nullptr;
    MovieExportGetSettingsAsAtomContainer(m_exporter, &settings);
    const QTAtom video = QTFindChildByID(settings, kParentAtomIsContainer, 'vide', 1, nullptr);
    // These bytes would be 88 as a 16-bit big-endian number, but a side must be four bytes long.
    char twoBytes[2] = {0, 88};
    // The default settings hold no 'wdth' atom, so this one is the only one of its kind in the
    // container.
    QTInsertChild(settings, video, 'wdth', 1, 0, 2, twoBytes, nullptr);
    EXPECT_EQ(MovieExportSetSettingsFromAtomContainer(m_exporter, settings), paramErr);
    EXPECT_EQ(MovieExportSetSettingsFromAtomContainer(nullptr, settings), paramErr);
    QTDisposeAtomContainer(settings);
    // A null exporter and a null container are refused with the same error as bad data.
    EXPECT_EQ(MovieExportSetSettingsFromAtomContainer(m_exporter, nullptr), paramErr);
}

} // namespace
