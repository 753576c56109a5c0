// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an AVI's video back twice, packet by packet: with the Xvid library's own decoder (what
// the FourCC most often reaches on Windows) and with FFmpeg's, and compares the two pictures of
// every frame. Streams that disagree beyond the visible edge drift apart from there.
//
//     const XvidReadBack back = readBackWithXvid(output);
//     ASSERT_TRUE(back.error.empty()) << back.error;
//     EXPECT_GE(back.worstBlockPsnr(), 40.0);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrano::test {

// What the two decoders made of one coded picture.
struct DecodedFrame {
    std::int64_t index = 0;    // the frame in the AVI's video stream, empty chunks counted
    double framePsnr = 0;      // luma, Xvid against FFmpeg
    double worstBlockPsnr = 0; // the worst 16x16 luma block of the frame
    bool key = false;          // the Xvid decoder read an I-VOP
    // The stream's own time: in its clock's ticks as the VOP header gives it (the whole seconds
    // counted from the first VOP), and its whole seconds as the Xvid decoder counts them.
    std::int64_t timeCode = -1;
    std::int64_t xvidSeconds = -1;
};

struct XvidReadBack {
    std::string error; // empty when every packet decoded in both
    int width = 0;
    int height = 0;
    int clock = 0; // the stream's ticks a second (vop_time_increment_resolution)
    std::vector<DecodedFrame> frames;
    std::int64_t emptyChunks = 0; // frames that repeat the picture before: nothing to decode

    double worstBlockPsnr() const;
    double worstFramePsnr() const;
    // Frames with a block under `psnr`.
    std::int64_t framesWithBlockUnder(double psnr) const;
};

// An identical block or frame scores this.
inline constexpr double kIdenticalPsnr = 99.0;

XvidReadBack readBackWithXvid(const std::string &aviPath);

// The same for a `width` x `height` MPEG-4 stream's packets in decoding order.
XvidReadBack readBackWithXvid(const std::vector<std::vector<std::uint8_t>> &packets, int width,
                              int height);

} // namespace veltrano::test
