// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Open dialog: the framework's filter notation as Qt's filters in their order with the first
// selected, the default extension and the initial folder as given, and the chosen path.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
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

// The default extension completes only a name that does not exist as typed: a camera's CLIP0001
// opens as CLIP0001, not as a missing CLIP0001.mov.
TEST_F(FileDialog, ATypedNameThatExistsIsTakenAsTyped) {
    writeBytes(m_scratch.file("take.mov"), "movie");
    struct Case {
        const char *typed;
        const char *chosen;
    };
    for (const Case c : {Case{"CLIP0001", "CLIP0001"}, Case{"clip.3gp", "clip.3gp"},
                         Case{"take", "take.mov"}, Case{"new", "new.mov"}}) {
        CFileDialog dialog(TRUE, "*.mov", "", OFN_HIDEREADONLY, kFilter, nullptr);
        const std::string folder = m_folder.string();
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        Seen seen;
        whenFileDialogAppears(seen, QString::fromUtf8(c.typed));
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.typed;
        EXPECT_EQ(std::string(dialog.GetPathName()), (m_folder / c.chosen).string()) << c.typed;
    }
}

// Each column fits what it shows and the name takes the rest; the type column is in Japanese, as
// Explorer's; the dialog's texts are in the face of the program's other windows.
TEST_F(FileDialog, ColumnsFitTheirContentsAndTheTypesAreJapanese) {
    fs::create_directory(m_folder / "DCIM");
    CFileDialog dialog(TRUE, "*.mov", "", OFN_HIDEREADONLY, kFilter, nullptr);
    const std::string folder = m_folder.string();
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    std::map<std::string, QString> types;
    QString face;
    std::vector<int> shortfalls; // of each column, what it lacks for its contents
    int unused = -1;
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto *shown = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        shown->selectNameFilter(shown->nameFilters().back());
        auto *model = shown->findChild<QFileSystemModel *>();
        const QDir dir = shown->directory();
        for (const char *name : {"CLIP0001", "clip.3gp", "DCIM"}) {
            if (!model->index(dir.absoluteFilePath(name)).isValid())
                return; // still being read
        }
        timer->stop();
        timer->deleteLater();
        for (const char *name : {"CLIP0001", "clip.3gp", "DCIM"})
            types[name] = model->index(dir.absoluteFilePath(name), 2).data().toString();
        auto *list = shown->findChild<QTreeView *>("treeView");
        QApplication::processEvents();
        for (int column = 1; column < 4; ++column)
            shortfalls.push_back(static_cast<QAbstractItemView *>(list)->sizeHintForColumn(column) -
                                 list->columnWidth(column));
        int used = 0;
        for (int column = 0; column < 4; ++column)
            used += list->columnWidth(column);
        unused = list->viewport()->width() - used;
        face = QFontInfo(list->font()).family();
        shown->reject();
    });
    timer->start(5);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(types["CLIP0001"], QString("ファイル"));
    EXPECT_EQ(types["clip.3gp"], QString("3GP ファイル"));
    EXPECT_EQ(types["DCIM"], QString("ファイル フォルダー"));
    for (int shortfall : shortfalls)
        EXPECT_LE(shortfall, 0) << "a column is cut short";
    EXPECT_EQ(shortfalls.size(), 3u);
    EXPECT_LE(std::abs(unused), 1) << "the list's width is used";
    EXPECT_TRUE(face == "IPAPGothic" || face == QString::fromUtf8("IPA Pゴシック"))
        << face.toStdString();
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
