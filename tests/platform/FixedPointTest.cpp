// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/QuickTime.h"

namespace {

// A number and the 16.16 value it must become: the number times 65536, so 87.5 gives 5734400, or
// 0x00578000.
struct FixedCase {
    double value;
    Fixed fixed;
};

class X2FixTest : public testing::TestWithParam<FixedCase> {};

// Out-of-range numbers stop at the nearest end of the 32-bit range instead of wrapping, and NaN
// gives 0. 32767.99999 is still in range: it is 2147483647.34 steps, which rounds down to the
// highest value.
TEST_P(X2FixTest, RoundsToNearestAndSaturates) {
    EXPECT_EQ(X2Fix(GetParam().value), GetParam().fixed) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, X2FixTest,
    testing::Values(FixedCase{0.0, 0}, FixedCase{1.0, 0x00010000}, FixedCase{72.0, 0x00480000},
                    FixedCase{87.5, 0x00578000}, FixedCase{71.5, 0x00478000},
                    // 58.666... * 65536 = 3844778.67: the nearest 16.16 value, not truncated.
                    FixedCase{176.0 / 3.0, 0x003AAAAB}, FixedCase{-1.5, -0x00018000},
                    FixedCase{1.0 / 131072.0, 1}, // half a step rounds away from zero
                    FixedCase{32767.99999, 0x7FFFFFFF}, FixedCase{32768.0, 0x7FFFFFFF},
                    FixedCase{352.0 * 100.0, 0x7FFFFFFF}, FixedCase{-32768.0, -0x7FFFFFFF - 1},
                    FixedCase{-1e9, -0x7FFFFFFF - 1},
                    FixedCase{std::numeric_limits<double>::quiet_NaN(), 0}));

// A double has 53 bits of precision, so a 32-bit value divided by 65536 loses nothing and must
// come back unchanged, at both ends of the range too.
TEST(Fix2XTest, IsExactForEveryFixed) {
    for (Fixed value : {0, 1, -1, 0x00578000, 0x003AAAAB, 0x7FFFFFFF, -0x7FFFFFFF - 1}) {
        EXPECT_EQ(Fix2X(value), std::ldexp(static_cast<double>(value), -16));
        EXPECT_EQ(X2Fix(Fix2X(value)), value);
    }
}

} // namespace
