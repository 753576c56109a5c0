// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/FileChooser.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

namespace veltrano::win32 {
namespace {

class JapaneseTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override {
        return japaneseTypeName(info.fileName(), info.isDir());
    }
};

} // namespace

QString suffixForTypedName(const QString &typedPath, const QString &defaultSuffix) {
    return QFileInfo::exists(typedPath) ? QString() : defaultSuffix;
}

QString japaneseTypeName(const QString &fileName, bool isFolder) {
    if (isFolder)
        return QStringLiteral("ファイル フォルダー");
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || dot + 1 == fileName.size())
        return QStringLiteral("ファイル");
    return fileName.mid(dot + 1).toUpper() + QStringLiteral(" ファイル");
}

FileChooser::FileChooser(QWidget *owner, const QString &defaultSuffix)
    : QFileDialog(owner), m_defaultSuffix(defaultSuffix) {
    // One for the process: the dialog's model may ask it until the model itself has gone.
    static JapaneseTypes types;
    setIconProvider(&types);
    setDefaultSuffix(defaultSuffix);
    // The model lists a folder in batches and fills in sizes and dates later, some of it after
    // it says the folder is loaded: each change fits the columns again.
    if (auto *model = findChild<QFileSystemModel *>()) {
        connect(model, &QFileSystemModel::directoryLoaded, this, [this] { fitColumns(); });
        connect(model, &QFileSystemModel::rowsInserted, this, [this] { fitColumns(); });
        connect(model, &QFileSystemModel::dataChanged, this, [this] { fitColumns(); });
    }
}

// Windows appends the default extension only to a name that no file has as typed; the toolkit
// appends it to any name without a dot.
void FileChooser::accept() {
    setDefaultSuffix({});
    const QStringList typed = selectedFiles();
    setDefaultSuffix(typed.size() == 1 ? suffixForTypedName(typed.front(), m_defaultSuffix)
                                       : m_defaultSuffix);
    QFileDialog::accept();
}

void FileChooser::showEvent(QShowEvent *event) {
    QFileDialog::showEvent(event);
    fitColumns();
}

// The name takes the room the size, type and date leave, so none of them is cut short.
void FileChooser::fitColumns() {
    auto *list = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView *header = list->header();
    header->setStretchLastSection(false);
    for (int column = 1; column < header->count(); ++column)
        list->resizeColumnToContents(column);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace veltrano::win32
