// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Open dialog: the framework's filter notation as Qt's filters in their order with the first
// selected, the default extension and the initial folder as given, and the chosen path.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace veltrano::test {
namespace {

namespace fs = std::filesystem;

struct Seen {
    QStringList filters;
    QString selectedFilter;
    QString suffix;
    QString folder;
    QString title;
    QStringList buttons;
    bool listsNameWithoutDot; // under the last filter, "All Files"
};

QStringList buttonTexts(const QFileDialog &dialog) {
    QStringList texts;
    for (const QPushButton *button :
         dialog.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>()) {
        texts << button->text();
    }
    return texts;
}

// Whether the dialog lists the file without a dot under its current filter. Its model reads the
// folder in a thread of its own, so this is asked again on later turns.
bool listsNameWithoutDot(QFileDialog &dialog) {
    auto *model = dialog.findChild<QFileSystemModel *>();
    return model->index(dialog.directory().absoluteFilePath("CLIP0001")).isValid();
}

void record(Seen &seen, QFileDialog &dialog) {
    seen = {dialog.nameFilters(),
            dialog.selectedNameFilter(),
            dialog.defaultSuffix(),
            dialog.directory().absolutePath(),
            dialog.windowTitle(),
            buttonTexts(dialog),
            false};
}

// Looks at the file dialog once it is up, shows its last filter ("All Files") until the file
// without a dot is listed or a few seconds have passed, then chooses path (or cancels when it is
// empty).
void whenFileDialogAppears(Seen &seen, const QString &path) {
    auto *timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(QDeadlineTimer::Forever);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, &seen, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        if (deadline->isForever()) {
            record(seen, *dialog);
            dialog->selectNameFilter(dialog->nameFilters().back());
            deadline->setRemainingTime(5000);
        }
        seen.listsNameWithoutDot = listsNameWithoutDot(*dialog);
        if (!seen.listsNameWithoutDot && !deadline->hasExpired()) {
            return;
        }
        timer->stop();
        fprintf(stderr, "finish %d %s\n", int(seen.listsNameWithoutDot), qPrintable(path));
        timer->deleteLater();
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            // As a person types it: once the dialog is shown, selectFile leaves a focused name
            // field alone.
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(path);
            QMetaObject::invokeMethod(dialog, "accept"); // the Open button
        }
    });
    timer->start(5);
}

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(m_scratch.file("clip.3gp"), "movie");
        writeBytes(m_scratch.file("CLIP0001"), "movie"); // phones and cameras write such names
    }
    ScratchFolder m_scratch;
    fs::path m_folder = m_scratch.path();
};

constexpr const char *kFilter = "3GPPファイル(*.3gp)|*.3gp|MPEG4ファイル(*.mp4)|*.mp4|"
                                "All Files (*.*)|*.*||";

TEST_F(FileDialog, ShowsTheFiltersInTheirOrderAndGivesTheChosenPath) {
    CFileDialog dialog(TRUE, "*.mov", "", OFN_HIDEREADONLY, kFilter, nullptr);
    std::string folder = m_folder.string();
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    Seen seen;
    QString chosen = QString::fromStdString((m_folder / "clip.3gp").string());
    whenFileDialogAppears(seen, chosen);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen.filters, QStringList({"3GPPファイル(*.3gp) (*.3gp)",
                                         "MPEG4ファイル(*.mp4) (*.mp4)", "All Files (*.*) (*)"}));
    EXPECT_EQ(seen.selectedFilter, QString("3GPPファイル(*.3gp)")) << "the first, shown as given";
    EXPECT_EQ(seen.suffix, QString("mov"));
    EXPECT_EQ(seen.folder, QString::fromStdString(folder));
    EXPECT_TRUE(seen.listsNameWithoutDot) << "every file, dot or not";
    EXPECT_EQ(std::string(dialog.GetPathName()), chosen.toStdString());
}

TEST_F(FileDialog, AnEmptyInitialFolderIsTheCurrentOneAndCancelGivesIdCancel) {
    fs::path previous = fs::current_path();
    fs::current_path(m_folder);

    CFileDialog dialog(TRUE, "*.mov", "", OFN_HIDEREADONLY, kFilter, nullptr);
    dialog.m_ofn.lpstrInitialDir = "";
    Seen seen;
    whenFileDialogAppears(seen, {});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    fs::current_path(previous);
    EXPECT_EQ(seen.folder, QString::fromStdString(m_folder.string()));
    EXPECT_EQ(dialog.GetPathName(), "");
    fs::path config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(fs::is_empty(config)) << "the dialogs leave no settings of Qt's behind";
}

TEST_F(FileDialog, SpeaksJapaneseWithoutATitleOfItsOwn) {
    CFileDialog dialog(TRUE, "*.mov", "", OFN_HIDEREADONLY, kFilter, nullptr);
    std::string folder = m_folder.string();
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    Seen seen;
    whenFileDialogAppears(seen, {});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(seen.title, QString("開く"));
    EXPECT_TRUE(seen.buttons.contains(QString("開く(&O)")))
        << seen.buttons.join(u',').toStdString();
    EXPECT_TRUE(seen.buttons.contains(QString("キャンセル")))
        << seen.buttons.join(u',').toStdString();
}

} // namespace
} // namespace veltrano::test
