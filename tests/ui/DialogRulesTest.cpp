// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog's small rules: size-mode choices, the minimised icon's place, the About command.
#include "ui/DialogRules.h"

#include <gtest/gtest.h>

namespace {

// Plain tables of inputs and expected answers drive three functions of the dialog, with no window
// created. Each loop names the failing input in its message, and since the checks are EXPECTs the
// remaining rows still run after a failure.
TEST(ChooseSizeMode, OnlyTheGivenSizeEnablesTheEditsAndThePhoneSizesSetThem) {
    const struct {
        int mode;
        bool enabled, sets;
        int width, height;
    } cases[] = {
        {0, true, false, 0, 0},    {1, false, false, 0, 0}, {2, false, false, 0, 0},
        {3, false, false, 0, 0},   {4, false, false, 0, 0}, {5, false, true, 176, 144},
        {6, false, true, 128, 96}, {7, false, false, 0, 0}, {-1, false, false, 0, 0},
        {8, false, false, 0, 0},
    };
    for (const auto &c : cases) {
        const SizeModeChoice choice = ChooseSizeMode(c.mode);
        EXPECT_EQ(choice.sizeEditsEnabled, c.enabled) << "mode " << c.mode;
        EXPECT_EQ(choice.setsSize, c.sets) << "mode " << c.mode;
        // Width and height count only when the choice sets a size, so the zeros in the other rows
        // are placeholders that are not compared.
        if (c.sets) {
            EXPECT_EQ(choice.width, c.width) << "mode " << c.mode;
            EXPECT_EQ(choice.height, c.height) << "mode " << c.mode;
        }
    }
}

// The expected values fit (client - icon + 1) / 2: 33 gives 2 / 2 = 1, and an empty client area
// gives -31 / 2 = -15, where rounding down would give -16.
TEST(MinimisedIconOrigin, CentresWithDivisionTruncatingTowardZero) {
    const struct {
        int clientWidth, clientHeight, cx, cy, x, y;
    } cases[] = {
        {36, 36, 32, 32, 2, 2}, {0, 0, 32, 32, -15, -15},  {33, 34, 32, 32, 1, 1},
        {32, 32, 32, 32, 0, 0}, {160, 24, 32, 32, 64, -3}, {1, 1, 32, 32, -15, -15},
    };
    for (const auto &c : cases) {
        const IconOrigin origin = MinimisedIconOrigin(c.clientWidth, c.clientHeight, c.cx, c.cy);
        EXPECT_EQ(origin.x, c.x) << c.clientWidth << " x " << c.clientHeight;
        EXPECT_EQ(origin.y, c.y) << c.clientWidth << " x " << c.clientHeight;
    }
}

TEST(IsAboutBoxCommand, IgnoresTheFourLowBits) {
    for (unsigned id = 0x0010; id <= 0x001F; ++id)
        EXPECT_TRUE(IsAboutBoxCommand(id)) << std::hex << id;
    // 0x000F and 0x0020 lie just outside the accepted range; 0x0110 differs from 0x0010 only in a
    // higher bit, so those bits must count too.
    for (unsigned id : {0x0000u, 0x000Fu, 0x0020u, 0xF060u, 0xF020u, 0x0110u})
        EXPECT_FALSE(IsAboutBoxCommand(id)) << std::hex << id;
}

} // namespace
