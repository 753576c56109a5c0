// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress procedure's close request: message 2, the file complete, asks the published dialog
// to close, once and by a posted message; other messages do not, and without a published dialog
// every message is answered and nothing happens.
#include <vector>

#include <gtest/gtest.h>

#include "app/ConverterExporter.h"
#include "fakes/ConverterHarness.h"
#include "fakes/FakeMoviePlatform.h"

namespace {

using veltrano::fakes::FakeMoviePlatform;
using veltrano::fakes::RunConverter;
using veltrano::fakes::ScriptedConverterDlg;
using veltrano::fakes::TempSettingsFolder;

constexpr bool kHold = true;
// What the dialog ends with when nothing closed it first.
constexpr INT_PTR kStillOpen = 4711;
constexpr Fixed kWhole = 0x10000;

struct Outcome {
    INT_PTR result = -1;
    int closeRequests = -1;
    int barPosition = -1;
};

// Calls the progress procedure with `messages` inside the running dialog (with the dialog
// unpublished when `published` is false), then lets the queue run and ends the dialog with
// kStillOpen unless something closed it first.
Outcome runMessages(const std::vector<short> &messages, bool published) {
    Outcome outcome;
    outcome.result = RunConverter(
        veltrano::fakes::kHeldCommandLine,
        [&](ScriptedConverterDlg &dlg) {
            dlg.m_progress.SetPos(42);
            CConverterDlg *const dialog = g_pConverterDlg;
            if (!published)
                g_pConverterDlg = nullptr;
            for (const short message : messages)
                EXPECT_EQ(ExportProgressProc(nullptr, message, 0, kWhole / 2, 0), noErr)
                    << "message " << message;
            g_pConverterDlg = dialog;
            EXPECT_EQ(dlg.m_nCloseRequests, 0) << "the close request is posted, not sent";
            outcome.barPosition = dlg.m_progress.GetPos();
            // The close request itself posts the Cancel command, hence two turns of the queue.
            dlg.Later([&dlg] { dlg.Later([&dlg] { dlg.EndDialog(kStillOpen); }); });
        },
        kHold, [&](ScriptedConverterDlg &dlg) { outcome.closeRequests = dlg.m_nCloseRequests; });
    return outcome;
}

class ExportProgress : public ::testing::Test {
protected:
    TempSettingsFolder settings;
    FakeMoviePlatform platform;
};

TEST_F(ExportProgress, CompleteFileAsksThePublishedDialogToCloseOnce) {
    const Outcome outcome =
        runMessages({movieProgressOpen, movieProgressUpdatePercent, movieProgressClose}, true);
    EXPECT_EQ(outcome.result, IDCANCEL) << "a close request ends the dialog as Cancel does";
    EXPECT_EQ(outcome.closeRequests, 1);
}

TEST_F(ExportProgress, OtherMessagesLeaveTheDialogOpen) {
    const Outcome outcome = runMessages({movieProgressOpen, movieProgressUpdatePercent, 7}, true);
    EXPECT_EQ(outcome.result, kStillOpen);
    EXPECT_EQ(outcome.closeRequests, 0);
    EXPECT_EQ(outcome.barPosition, 53) << "half done";
}

TEST_F(ExportProgress, WithoutAPublishedDialogNothingHappens) {
    const Outcome outcome =
        runMessages({movieProgressOpen, movieProgressUpdatePercent, movieProgressClose}, false);
    EXPECT_EQ(outcome.result, kStillOpen);
    EXPECT_EQ(outcome.closeRequests, 0);
    EXPECT_EQ(outcome.barPosition, 42);
}

} // namespace
