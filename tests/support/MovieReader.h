// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a movie back with the FFmpeg libraries, stream by stream: the tests' oracle of what the
// program and the engine wrote (and a look at the clips they read).
//
//     const MovieFacts avi = readMovie(output);
//     EXPECT_EQ(avi.format, "avi");
//     EXPECT_EQ(fourCC(avi.video.tag), "XVID");
//     EXPECT_EQ(avi.audio.samples, 8000);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace veltrano::test {

struct StreamFacts {
    bool present = false;
    std::string codec;
    std::uint32_t tag = 0; // as stored (AVI: first character in the lowest byte)
    std::string profile;
    int width = 0;
    int height = 0;
    int sampleAspectNum = 0;
    int sampleAspectDen = 1;
    double frameRate = 0; // average
    int rateNum = 0;      // the average as the demuxer gives it
    int rateDen = 1;
    std::int64_t frames = 0;  // video: packets
    std::int64_t samples = 0; // audio: decoded samples (PCM: from the packet sizes)
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0; // the container's length of the stream
};

struct MovieFacts {
    std::string format; // the demuxer's name ("avi"); empty when the file could not be read
    StreamFacts video;
    StreamFacts audio;
    // The file's own tags as the libraries name them (AVI: IDIT "creation_time", ICRD "date",
    // ISFT "software").
    std::map<std::string, std::string> tags;
};

MovieFacts readMovie(const std::string &path);

// The tag as its four characters.
std::string fourCC(std::uint32_t tag);

// The luma plane of a movie's first picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> luma;

    int at(int x, int y) const { return luma[static_cast<std::size_t>(y * width + x)]; }
};

Picture firstPicture(const std::string &path);

// Every sample of a movie's first sound stream as decoded, channels interleaved, when it is
// 16-bit PCM (what the AVI exporter writes); empty otherwise.
std::vector<std::int16_t> pcmSamples(const std::string &path);

// Hands each decoded picture of the movie's video to `take`, in presentation order, with its time
// in seconds from the stream's start; `take` answers false to stop.
void readPictures(const std::string &path,
                  const std::function<bool(const Picture &, double seconds)> &take);

// The movie's video and sound packets as they lie in the file, each with its time in seconds.
struct StoredPacket {
    bool video = false;
    double seconds = 0;
    bool key = false;
    std::int64_t position = -1; // of its bytes in the file; -1 when the demuxer does not say
    int size = 0;
};

std::vector<StoredPacket> storedPackets(const std::string &path);

} // namespace veltrano::test
