// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program gives the Open dialog, seen in the toolkit's dialog it becomes: the filters in
// their order with the first selected, the default extension, the flags (any name may be typed),
// the owner, the initial folder and the title. Runs with a display (Qt's offscreen platform
// chosen), since without one nobody can be shown a dialog.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "fakes/ConverterHarness.h"
#include "fakes/FakeMoviePlatform.h"

namespace {

using veltrano::fakes::FakeMoviePlatform;
using veltrano::fakes::RunConverter;
using veltrano::fakes::ScriptedConverterDlg;
using veltrano::fakes::TempSettingsFolder;

struct Seen {
    bool shown = false;
    std::vector<std::string> filters;
    std::string selectedFilter;
    std::string suffix;
    QFileDialog::FileMode fileMode = QFileDialog::Directory;
    std::string ownerTitle;
    std::string folder;
    std::string title;
};

// Looks at the file dialog once it is up, then cancels it.
void whenFileDialogAppears(Seen &seen) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        seen.shown = true;
        for (const QString &filter : dialog->nameFilters())
            seen.filters.push_back(filter.toStdString());
        seen.selectedFilter = dialog->selectedNameFilter().toStdString();
        seen.suffix = dialog->defaultSuffix().toStdString();
        seen.fileMode = dialog->fileMode();
        if (const QWidget *owner = dialog->parentWidget())
            seen.ownerTitle = owner->windowTitle().toStdString();
        seen.folder = dialog->directory().absolutePath().toStdString();
        seen.title = dialog->windowTitle().toStdString();
        dialog->reject();
    });
    timer->start(5);
}

TEST(OpenDialog, GetsTheProgramsFiltersExtensionFlagsOwnerAndFolder) {
    TempSettingsFolder settings;
    FakeMoviePlatform platform;
    Seen seen;
    // An empty command line: the convert command asks the Open dialog for the source.
    const INT_PTR result = RunConverter(
        "",
        [&](ScriptedConverterDlg &dlg) {
            whenFileDialogAppears(seen);
            dlg.Convert();
        },
        /*holdConversion=*/true);

    ASSERT_TRUE(seen.shown) << "no Open dialog appeared";
    // The program's texts, each with the patterns the toolkit filters by; "*.*" is every file.
    EXPECT_EQ(seen.filters, (std::vector<std::string>{
                                "3GPPファイル(*.3gp) (*.3gp)", "MPEG4ファイル(*.mp4) (*.mp4)",
                                "3GPP2ファイル(*.3g2) (*.3g2)",
                                "EZムービーAMCファイル(*.amc) (*.amc)", "All Files (*.*) (*)"}));
    EXPECT_EQ(seen.selectedFilter, "3GPPファイル(*.3gp)") << "the first, shown as given";
    EXPECT_EQ(seen.suffix, "mov");
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile)
        << "the program does not ask for OFN_FILEMUSTEXIST";
    EXPECT_EQ(seen.ownerTitle, "３GPP & MPEG4をAVIに変換");
    EXPECT_EQ(seen.folder, QDir::currentPath().toStdString())
        << "an empty initial folder: the current one";
    EXPECT_EQ(seen.title, "開く");
    EXPECT_EQ(result, IDOK) << "a cancelled Open dialog ends the dialog as the framework's OK";
    EXPECT_TRUE(platform.callsNamed({"NativePathNameToFSSpec"}).empty());
}

} // namespace
