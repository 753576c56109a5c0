// The clip's content: pictures, tone and synthesised AMR-NB frames.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace veltrano::clipgen {

// Draws picture `number` into a writable 4:2:0 planar frame: a gradient that moves with the
// number, and the number in big digits at the top left.
void drawPicture(AVFrame &picture, int number);

// Fills a planar float frame with the tone, from sample `position` of the clip on.
void fillTone(AVFrame &sound, std::int64_t position);

// AMR-NB storage-format frames (table of contents byte first) for 20 ms each.
class AmrFrameSource {
public:
    // The next frame: mostly 12.2 kbit/s speech, with 4.75 kbit/s speech, silence descriptors
    // and no-data frames among them.
    std::vector<std::uint8_t> next();

private:
    std::uint32_t random();

    std::uint32_t m_state = 0x2545F491;
    int m_count = 0;
};

} // namespace veltrano::clipgen
