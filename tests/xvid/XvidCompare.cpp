// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// xvid-compare AVI...: for each file, how far the Xvid library's decoding of its video strays
// from FFmpeg's: the worst frame PSNR, the worst 16x16 block and how many frames have a block
// under 30 and under 40 dB. Exit status 1 when a file cannot be read back.
#include <cstdio>

#include "xvid/XvidReadBack.h"

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: xvid-compare AVI...\n");
        return 2;
    }
    int status = 0;
    std::printf("| output | size | frames | worst frame PSNR | worst 16x16 block | frames with a "
                "block under 30 dB | under 40 dB |\n|---|---|---|---|---|---|---|\n");
    for (int arg = 1; arg < argc; ++arg) {
        const veltrano::test::XvidReadBack back = veltrano::test::readBackWithXvid(argv[arg]);
        if (!back.error.empty()) {
            std::fprintf(stderr, "xvid-compare: %s: %s\n", argv[arg], back.error.c_str());
            status = 1;
            continue;
        }
        std::printf("| %s | %dx%d | %zu | %.1f dB | %.1f dB | %lld | %lld |\n", argv[arg],
                    back.width, back.height, back.frames.size(), back.worstFramePsnr(),
                    back.worstBlockPsnr(), static_cast<long long>(back.framesWithBlockUnder(30)),
                    static_cast<long long>(back.framesWithBlockUnder(40)));
    }
    return status;
}
