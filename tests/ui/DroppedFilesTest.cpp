// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the waiting window, on the offscreen platform standing for a display: each
// converts in turn as a file chosen in the Open dialog, in the same window, which then closes;
// the window takes no drop while it converts or when it was started with a movie.
#include <csignal>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/ConverterExporter.h"
#include "fakes/ConverterHarness.h"
#include "fakes/FakeMoviePlatform.h"
#include "platform/MovieReport.h"
#include "support/ProgramTexts.h"

namespace {

using veltrano::fakes::childData;
using veltrano::fakes::FakeMoviePlatform;
using veltrano::fakes::ProgressStep;
using veltrano::fakes::RunConverter;
using veltrano::fakes::ScriptedConverterDlg;
using veltrano::fakes::TempSettingsFolder;
using Calls = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

using veltrano::test::kMainTitle;

QWidget *mainWindow() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == QString::fromUtf8(kMainTitle))
            return widget;
    return nullptr;
}

// Drags the files over the main window and drops them as the toolkit delivers a drag; true when
// the window took them.
bool dropFiles(const std::vector<std::string> &paths) {
    QWidget *window = mainWindow();
    if (window == nullptr)
        return false;
    QList<QUrl> urls;
    for (const std::string &path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

class DroppedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        g_droppedOutcomes.clear();
        veltrano::platform::resetMovieReport();
        platform.movies["/clips/a.3gp"] = Rect{0, 0, 144, 176};
        platform.movies["/clips/b.mp4"] = Rect{0, 0, 240, 320};
        platform.nonMovieFiles.insert("/clips/notes.txt");
    }
    void TearDown() override { g_droppedOutcomes.clear(); }

    TempSettingsFolder settings;
    FakeMoviePlatform platform;
};

TEST_F(DroppedFiles, EachConvertsInTurnInTheSameWindowWhichThenCloses) {
    std::vector<int> startPositions;
    bool takenWhileConverting = true;
    platform.afterProgressCall = [&](const ProgressStep &step) {
        if (step.message == movieProgressOpen) {
            startPositions.push_back(g_pConverterDlg->m_progress.GetPos());
            takenWhileConverting = dropFiles({"/clips/a.3gp"});
        }
    };
    bool taken = false;
    const INT_PTR result = RunConverter("", [&](ScriptedConverterDlg &) {
        taken = dropFiles({"/clips/a.3gp", "/clips/notes.txt", "/clips/gone.3gp", "/clips/b.mp4"});
    });
    ASSERT_TRUE(taken);
    EXPECT_EQ(result, IDOK) << "ended as after the convert command";
    EXPECT_EQ(platform.callsNamed({"MovieExportToFile"}),
              (Calls{"MovieExportToFile(exporter#1, \"/clips/a.3gp.AVI\", movie#2, all tracks, 0, "
                     "6000)",
                     "MovieExportToFile(exporter#1, \"/clips/b.mp4.AVI\", movie#4, all tracks, 0, "
                     "6000)"}))
        << "the good files convert, in order, past those that are no movies or are gone";
    EXPECT_EQ(startPositions, (std::vector<int>{5, 5})) << "each starts the bar again";
    EXPECT_FALSE(takenWhileConverting);
    EXPECT_EQ(g_droppedOutcomes.size(), 4u) << "one outcome for each file";
    EXPECT_EQ(platform.openMovies(), 0);
}

// A file that fails after one that converted is still a failure, and one that converts after a
// failure still converted: what the platform recorded of one file never reaches the next.
TEST_F(DroppedFiles, EachKeepsItsOwnOutcome) {
    platform.reportsOutcomes = true;
    const struct {
        const char *source;
        int exitCode;
        const char *message;
        const char *written;
    } expected[] = {
        {"/clips/a.3gp", 0, "", "/clips/a.3gp.AVI"},
        {"/clips/notes.txt", 1, "veltrano: /clips/notes.txt: not a movie", ""},
        {"/clips/gone.3gp", 1, "veltrano: /clips/gone.3gp: cannot open the file", ""},
        {"/clips/b.mp4", 0, "", "/clips/b.mp4.AVI"},
    };
    std::vector<std::string> sources;
    for (const auto &file : expected)
        sources.push_back(file.source);
    RunConverter("", [&](ScriptedConverterDlg &) { dropFiles(sources); });
    ASSERT_EQ(g_droppedOutcomes.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].source);
        EXPECT_EQ(g_droppedOutcomes[i].exitCode, expected[i].exitCode);
        EXPECT_EQ(g_droppedOutcomes[i].message, expected[i].message);
        EXPECT_EQ(g_droppedOutcomes[i].written, expected[i].written);
    }
}

// The size boxes are read when the files arrive, not only once the first export has begun.
TEST_F(DroppedFiles, ConvertToTheSizeTypedJustBeforeTheDrop) {
    settings.store("EXPORT_SIZE", "SIZE_INDEX", 0); // the width and height of the boxes
    std::vector<std::pair<Bytes, Bytes>> exportedSizes;
    platform.onCall = [&](const std::string &call) {
        if (!call.starts_with("MovieExportToFile("))
            return;
        const auto &applied = platform.appliedSettings["exporter#1"];
        exportedSizes.emplace_back(childData(applied, 'vide', 'wdth'),
                                   childData(applied, 'vide', 'hegt'));
    };
    RunConverter("", [&](ScriptedConverterDlg &dlg) {
        dlg.GetDlgItem(IDC_WIDTH_EDIT)->SetWindowText("200");
        dlg.GetDlgItem(IDC_HEIGHT_EDIT)->SetWindowText("150");
        dropFiles({"/clips/a.3gp", "/clips/b.mp4"});
    });
    const std::pair<Bytes, Bytes> typed{{0, 0xC8, 0, 0}, {0, 0x96, 0, 0}}; // 200 x 150
    EXPECT_EQ(exportedSizes, (std::vector<std::pair<Bytes, Bytes>>{typed, typed}));
}

TEST_F(DroppedFiles, KeepTheQuotesOfTheirNames) {
    platform.movies["/clips/a.3gp\""] = Rect{0, 0, 144, 176};
    RunConverter("", [&](ScriptedConverterDlg &) { dropFiles({"/clips/a.3gp\""}); });
    EXPECT_EQ(platform.callsNamed({"MovieExportToFile"}),
              (Calls{"MovieExportToFile(exporter#1, \"/clips/a.3gp\".AVI\", movie#2, all tracks, "
                     "0, 6000)"}));
}

TEST_F(DroppedFiles, ASignalDuringOneStopsTheFilesAfterIt) {
    platform.onCall = [](const std::string &call) {
        if (call.starts_with("MovieExportToFile(") && call.find("a.3gp.AVI") != std::string::npos)
            veltrano::platform::reportInterruption(SIGTERM);
    };
    RunConverter("", [&](ScriptedConverterDlg &) {
        dropFiles({"/clips/notes.txt", "/clips/a.3gp", "/clips/b.mp4"});
    });
    EXPECT_EQ(platform.callsNamed({"MovieExportToFile"}).size(), 1u) << "b.mp4 is not converted";
    ASSERT_EQ(g_droppedOutcomes.size(), 2u);
    EXPECT_EQ(g_droppedOutcomes.back().exitCode, 128 + SIGTERM);
}

// Esc or the close box while a file converts: the window layer keeps the request for the program,
// which cancels the export as a signal would; the files after it are not converted, and the run
// ends as one without output that the person chose, with no box.
TEST_F(DroppedFiles, EscOrTheCloseBoxDuringOneCancelsItAndTheFilesAfterIt) {
    platform.reportsOutcomes = true;
    for (const QEvent::Type request : {QEvent::KeyPress, QEvent::Close}) {
        SCOPED_TRACE(request == QEvent::KeyPress ? "Esc" : "close box");
        g_droppedOutcomes.clear();
        platform.calls.clear();
        platform.progressAnswers.clear();
        platform.afterProgressCall = [request](const ProgressStep &step) {
            if (step.message != movieProgressOpen)
                return;
            QEvent *event = request == QEvent::KeyPress
                                ? static_cast<QEvent *>(new QKeyEvent(
                                      QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier))
                                : new QCloseEvent;
            QApplication::postEvent(mainWindow(), event); // taken when the bar next repaints
        };
        const INT_PTR result = RunConverter("", [&](ScriptedConverterDlg &) {
            dropFiles({"/clips/a.3gp", "/clips/b.mp4"});
        });
        EXPECT_EQ(result, IDOK) << "ended as after the convert command";
        EXPECT_EQ(platform.callsNamed({"MovieExportToFile"}).size(), 1u) << "b.mp4 waits no more";
        EXPECT_EQ(platform.progressAnswers.back(), userCanceledErr);
        ASSERT_EQ(g_droppedOutcomes.size(), 1u);
        const RunOutcome outcome = CombineRunOutcomes(g_droppedOutcomes);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.message, "veltrano: /clips/a.3gp.AVI: the export was cancelled");
        EXPECT_EQ(outcome.notice, "") << "the person chose it: no box";
    }
}

TEST_F(DroppedFiles, AWindowStartedWithAMovieTakesNoDrop) {
    bool taken = true;
    RunConverter(
        "/clips/a.3gp",
        [&](ScriptedConverterDlg &dlg) {
            taken = dropFiles({"/clips/b.mp4"});
            dlg.EndDialog(IDCANCEL);
        },
        /*holdConversion=*/true);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(platform.callsNamed({"MovieExportToFile"}).empty());
}

} // namespace
