// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Synthesis.h"

#include <cmath>
#include <numbers>

namespace veltrano::clipgen {
namespace {

// Seven-segment digits: bits a..g.
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// In pixels; it may reach beyond the picture, because fill() clips it on all four sides.
struct Box {
    int x, y, width, height;
};

// Touches the luma plane only, so the colours drawn earlier remain under the digits.
void fill(AVFrame &picture, const Box &box, std::uint8_t value) {
    for (int row = std::max(0, box.y); row < std::min(picture.height, box.y + box.height); ++row) {
        for (int column = std::max(0, box.x); column < std::min(picture.width, box.x + box.width);
             ++column) {
            picture.data[0][row * picture.linesize[0] + column] = value;
        }
    }
}

// A digit covers 5 by 9 units with its top left corner at x, y. `digit` indexes the table directly
// and must be 0 to 9.
void drawDigit(AVFrame &picture, int digit, int x, int y, int unit) {
    const Box segments[7] = {
        {x + unit, y, 3 * unit, unit},                // a: top
        {x + 4 * unit, y + unit, unit, 3 * unit},     // b: top right
        {x + 4 * unit, y + 5 * unit, unit, 3 * unit}, // c: bottom right
        {x + unit, y + 8 * unit, 3 * unit, unit},     // d: bottom
        {x, y + 5 * unit, unit, 3 * unit},            // e: bottom left
        {x, y + unit, unit, 3 * unit},                // f: top left
        {x + unit, y + 4 * unit, 3 * unit, unit},     // g: middle
    };
    // Bit n of the table entry switches on segments[n], so the array above has to keep the order a
    // to g.
    for (int segment = 0; segment < 7; ++segment) {
        if ((kSegments[digit] >> segment) & 1) {
            fill(picture, segments[segment], 235);
        }
    }
}

void drawNumber(AVFrame &picture, int number) {
    // The digits scale with the picture, and tiny pictures still get one pixel a unit. A height of
    // 144 gives a unit of 3.
    const int unit = std::max(1, picture.height / 40);
    // Four digits at a pitch of 6 units plus a margin make 26 by 11 units, or 78 by 33 pixels at a
    // unit of 3. The dark ground keeps the digits legible over the pattern.
    fill(picture, {0, 0, 4 * 6 * unit + 2 * unit, 11 * unit}, 16);
    // Runs from the rightmost place to the left, taking the lowest digit each time. Frame 42 reads
    // 0042, and 12345 shows its last four digits, 2345.
    for (int place = 3; place >= 0; --place) {
        drawDigit(picture, number % 10, unit + place * 6 * unit, unit, unit);
        number /= 10;
    }
}

} // namespace

// Every sample of all three planes is written, so nothing remains of the picture drawn before. The
// number goes on last, over the pattern.
void drawPicture(AVFrame &picture, int number) {
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            // A diagonal ramp from 16 to 235 that shifts by three levels a frame, so neighbouring
            // pictures differ. Column 5, row 5 of picture 10 gives 16 + 40 = 56.
            picture.data[0][row * picture.linesize[0] + column] =
                static_cast<std::uint8_t>(16 + (column + row + 3 * number) % 220);
        }
    }
    // Colour planes are half size, rounded up for odd dimensions; their values stay between 64 and
    // 191.
    for (int row = 0; row < (picture.height + 1) / 2; ++row) {
        for (int column = 0; column < (picture.width + 1) / 2; ++column) {
            picture.data[1][row * picture.linesize[1] + column] =
                static_cast<std::uint8_t>(64 + (column * 2 + number) % 128);
            picture.data[2][row * picture.linesize[2] + column] =
                static_cast<std::uint8_t>(64 + (row * 2 + number) % 128);
        }
    }
    drawNumber(picture, number);
}

void fillTone(AVFrame &sound, std::int64_t position) {
    const int channels = sound.ch_layout.nb_channels;
    for (int channel = 0; channel < channels; ++channel) {
        // The first channel has a tone of its own, which makes it distinguishable from the others.
        const double frequency = channel == 0 ? 440.0 : 660.0;
        // Each channel has its own plane of floats, so the frame must be in the planar float
        // format that openAac sets. `extended_data` also reaches channels beyond the eighth.
        auto *samples = reinterpret_cast<float *>(sound.extended_data[channel]);
        for (int index = 0; index < sound.nb_samples; ++index) {
            const double time = static_cast<double>(position + index) / sound.sample_rate;
            samples[index] =
                static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * frequency * time));
        }
    }
}

// Each call advances m_state, so the bytes depend on how many were drawn before. A state of zero
// would stay zero for good.
std::uint32_t SpeechFrames::random() {
    // xorshift32: the same clip every run.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

std::vector<std::uint8_t> SpeechFrames::amr() {
    // Frame type and storage size (with the table of contents byte).
    struct Kind {
        int type;
        int size;
    };
    constexpr Kind kSpeech122{7, 32};
    constexpr Kind kSpeech475{0, 13};
    constexpr Kind kSilenceDescriptor{8, 6};
    constexpr Kind kNoData{15, 1};
    // The pattern repeats every 25 frames, half a second at 20 ms each. Slot 8 also satisfies
    // `slot % 5 == 3`, so the test for it has to come first; slots 3, 13, 18 and 23 get the lower
    // rate.
    const int slot = m_count++ % 25;
    const Kind kind = slot == 7       ? kSilenceDescriptor
                      : slot == 8     ? kNoData
                      : slot == 16    ? kNoData
                      : slot % 5 == 3 ? kSpeech475
                                      : kSpeech122;
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kind.size));
    // The type sits above the three lowest bits: type 7 gives 7 * 8 + 4 = 60. A frame without data
    // is this byte alone, and the loop below does not run for it.
    frame[0] = static_cast<std::uint8_t>(kind.type << 3 | 0x04); // quality bit set
    for (std::size_t index = 1; index < frame.size(); ++index) {
        frame[index] = static_cast<std::uint8_t>(random());
    }
    return frame;
}

// Every frame has the same size, one rate byte and 34 bytes of noise, so unlike amr() this needs
// no frame count. Both draw on the same random state.
std::vector<std::uint8_t> SpeechFrames::qcelp() {
    constexpr std::uint8_t kFullRate = 4;
    std::vector<std::uint8_t> frame(35);
    frame[0] = kFullRate;
    for (std::size_t index = 1; index < frame.size(); ++index) {
        frame[index] = static_cast<std::uint8_t>(random());
    }
    return frame;
}

} // namespace veltrano::clipgen
