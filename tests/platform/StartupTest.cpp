// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/QuickTime.h"

namespace {

// Checks the start-up calls by their results alone: initialisation, the version query, entering
// and leaving movies, and opening and closing an exporter component.
TEST(StartupTest, InstalledLibrariesHoldEveryPartAndVersionIsAtLeastSixFive) {
    EXPECT_EQ(InitializeQTML(0), noErr);
    long version = 0;
    EXPECT_EQ(Gestalt(gestaltQuickTime, &version), noErr);
    // The major version is the top byte and the minor the next four bits, so 6.5 reads 0x0650 in
    // the upper half.
    EXPECT_GE(static_cast<std::int32_t>(version), 0x06500000);
    EXPECT_EQ(EnterMovies(), noErr);
    ExitMovies();
}

TEST(StartupTest, UnknownSelectorsAndMissingOutputAreRefused) {
    long version = 0;
    // Each call has one bad argument, so the error code shows which was refused.
    EXPECT_EQ(Gestalt('sysv', &version), gestaltUndefSelectorErr);
    EXPECT_EQ(Gestalt(gestaltQuickTime, nullptr), paramErr);
}

TEST(StartupTest, OnlyTheAviExporterIsOffered) {
    ComponentInstance exporter = OpenDefaultComponent('spit', 'VfW ');
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(CloseComponent(exporter), noErr);
    // Type and subtype must both match: here only the type does, on the next line only the
    // subtype.
    EXPECT_EQ(OpenDefaultComponent('spit', 'MooV'), nullptr);
    EXPECT_EQ(OpenDefaultComponent('eat ', 'VfW '), nullptr);
    EXPECT_EQ(CloseComponent(nullptr), paramErr);
}

} // namespace
