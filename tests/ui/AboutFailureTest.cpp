// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The About item's failure paths, with resources found before the program's own (this binary's
// alone): an empty item text leaves the system menu as the system made it, and an About box whose
// template cannot be made into a window shows nothing and leaves the main dialog as it was.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/ConverterDlg.h"
#include "fakes/ConverterHarness.h"
#include "fakes/FakeMoviePlatform.h"
#include "support/ProgramTexts.h"
#include "win32/Resources.h"

namespace {

using veltrano::fakes::FakeMoviePlatform;
using veltrano::fakes::RunConverter;
using veltrano::fakes::ScriptedConverterDlg;
using veltrano::fakes::TempSettingsFolder;

using veltrano::test::kMainTitle;
constexpr INT_PTR kStillOpen = 4711;

class AboutFailure : public ::testing::Test {
protected:
    void SetUp() override {
        // The resources of this binary register before the program's, so they are found first.
        const char *itemText = veltrano::win32::findString(IDS_ABOUTBOX);
        ASSERT_NE(itemText, nullptr);
        ASSERT_STREQ(itemText, "") << "the program's own resources were found first";
    }

    TempSettingsFolder settings;
    FakeMoviePlatform platform;
};

TEST_F(AboutFailure, EmptyItemTextAddsNeitherSeparatorNorItem) {
    RunConverter(
        veltrano::fakes::kHeldCommandLine,
        [](ScriptedConverterDlg &dlg) {
            CMenu *menu = dlg.GetSystemMenu(FALSE);
            ASSERT_NE(menu, nullptr);
            const int count = static_cast<int>(menu->GetMenuItemCount());
            ASSERT_GE(count, 1) << "the system's own items stay";
            EXPECT_FALSE(menu->GetMenuState(count - 1, MF_BYPOSITION) & MF_SEPARATOR);
            for (int position = 0; position < count; ++position)
                EXPECT_NE(menu->GetMenuItemID(position), static_cast<UINT>(IDM_ABOUTBOX));
            dlg.EndDialog(IDCANCEL);
        },
        /*holdConversion=*/true);
}

TEST_F(AboutFailure, AboutBoxThatCannotBeMadeShowsNothingAndLeavesTheDialog) {
    int otherWindows = -1;
    bool enabled = false;
    const INT_PTR result = RunConverter(
        veltrano::fakes::kHeldCommandLine,
        [&](ScriptedConverterDlg &dlg) {
            dlg.OnSysCommand(IDM_ABOUTBOX, 0);
            enabled = dlg.IsWindowEnabled();
            otherWindows = 0;
            for (const QWidget *widget : QApplication::topLevelWidgets())
                otherWindows += widget->isVisible() && widget->windowTitle() != kMainTitle;
            dlg.Later([&dlg] { dlg.EndDialog(kStillOpen); });
        },
        /*holdConversion=*/true);
    EXPECT_EQ(result, kStillOpen) << "the main dialog runs on";
    EXPECT_TRUE(enabled);
    EXPECT_EQ(otherWindows, 0);
}

} // namespace
