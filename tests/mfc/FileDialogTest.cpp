// The Open dialog: the framework's filter notation as Qt's filters in their order with the first
// selected, the default extension and the initial folder as given, and the chosen path.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QFileDialog>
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
};

// Looks at the file dialog once it is up, then chooses path (or cancels when it is empty).
void whenFileDialogAppears(Seen &seen, const QString &path) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        seen = {dialog->nameFilters(), dialog->selectedNameFilter(), dialog->defaultSuffix(),
                dialog->directory().absolutePath()};
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept"); // the Open button
        }
    });
    timer->start(5);
}

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override { writeBytes(m_scratch.file("clip.3gp"), "movie"); }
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
                                         "MPEG4ファイル(*.mp4) (*.mp4)", "All Files (*.*) (*.*)"}));
    EXPECT_EQ(seen.selectedFilter, QString("3GPPファイル(*.3gp)")) << "the first, shown as given";
    EXPECT_EQ(seen.suffix, QString("mov"));
    EXPECT_EQ(seen.folder, QString::fromStdString(folder));
    EXPECT_EQ(std::string(dialog.GetPathName()), chosen.toStdString());
    EXPECT_EQ(dialog.GetFileName(), "clip.3gp");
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

} // namespace
} // namespace veltrano::test
