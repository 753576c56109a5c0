// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's file dialog as the common Open and Save dialogs behave: a typed name that exists is
// taken as typed, the default extension only completes one that does not; the list's columns fit
// what they show, and the type column speaks Japanese as Explorer does.
#pragma once

#include <QFileDialog>
#include <QString>

namespace veltrano::win32 {

class FileChooser : public QFileDialog {
public:
    // defaultSuffix without its dot ("mov"); empty for none.
    FileChooser(QWidget *owner, const QString &defaultSuffix);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitColumns();

    QString m_defaultSuffix;
};

// The suffix a typed name takes: none when a file or folder of that name exists as typed.
QString suffixForTypedName(const QString &typedPath, const QString &defaultSuffix);

// What the type column says of a file, as Japanese Windows: "ファイル フォルダー" for a folder, the
// extension in capitals and "ファイル" for a file ("3GP ファイル"), "ファイル" alone without one.
QString japaneseTypeName(const QString &fileName, bool isFolder);

} // namespace veltrano::win32
