// Helpers for the movie platform's tests: temporary folders, fixtures made with clipgen, the
// program's way of converting a movie, and reading a movie back stream by stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clipgen/ClipGen.h"
#include "platform/QuickTime.h"

namespace veltrano::platform::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }
    // The names in the folder (no . and ..), sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

// Makes the clip in `folder` and returns its path; fails the test when clipgen fails.
std::string makeFixture(const TempFolder &folder, const std::string &name,
                        const clipgen::ClipSpec &spec);

// Opens a movie as the program does (file reference, open, new movie, close).
Movie openMovie(const std::string &path, OSErr &error);

// Writes width and height into the exporter's settings as the program does.
OSErr setExportSize(ComponentInstance exporter, double width, double height);

struct ExportResult {
    OSErr openError = noErr;     // opening the source
    OSErr settingsError = noErr; // applying the size
    OSErr exportError = noErr;
};

// Converts `source` to `output` as the program does: probe, size (when width > 0), export.
ExportResult convertMovie(const std::string &source, const std::string &output, double width,
                          double height, MovieProgressUPP progress = nullptr, long refcon = 0);

struct StreamFacts {
    bool present = false;
    std::string codec;
    std::uint32_t tag = 0; // as stored (AVI: first character in the lowest byte)
    std::string profile;
    int width = 0;
    int height = 0;
    int sampleAspectNum = 0;
    int sampleAspectDen = 1;
    double frameRate = 0;     // average
    std::int64_t frames = 0;  // video: packets
    std::int64_t samples = 0; // audio: decoded samples (PCM: from the packet sizes)
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0; // the container's length of the stream
};

struct MovieFacts {
    std::string format;
    StreamFacts video;
    StreamFacts audio;
};

MovieFacts readMovie(const std::string &path);

std::string fileContents(const std::string &path);
void writeFile(const std::string &path, const std::string &contents);

} // namespace veltrano::platform::test

namespace veltrano::platform::test {

// The luma plane of a movie's first picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> luma;

    int at(int x, int y) const { return luma[static_cast<std::size_t>(y * width + x)]; }
};

Picture firstPicture(const std::string &path);

} // namespace veltrano::platform::test
