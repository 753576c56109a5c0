// Reads back a written AVI file with the FFmpeg libraries: the tests' oracle of what the program
// wrote.
#pragma once

#include <string>

namespace veltrano::e2e {

struct AviInfo {
    bool opened = false;
    std::string format;   // the demuxer's name, "avi"
    std::string videoTag; // the video stream's FourCC
    int width = 0;
    int height = 0;
    long videoPackets = 0;
    bool hasAudio = false;
};

AviInfo probeAvi(const std::string &path);

} // namespace veltrano::e2e
