// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The clip's content: pictures, tone and synthesised speech frames (AMR-NB, 13K).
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

// Speech frames of 20 ms each, with pseudo-random content.
class SpeechFrames {
public:
    // The next AMR-NB storage-format frame (table of contents byte first): mostly 12.2 kbit/s
    // speech, with 4.75 kbit/s speech, silence descriptors and no-data frames among them.
    std::vector<std::uint8_t> amr();

    // The next 13K (QCELP) full-rate frame: the rate byte and 34 bytes, as 3GPP2 files hold it.
    std::vector<std::uint8_t> qcelp();

private:
    std::uint32_t random();

    std::uint32_t m_state = 0x2545F491;
    int m_count = 0;
};

} // namespace veltrano::clipgen
