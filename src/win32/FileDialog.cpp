// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GetOpenFileName and GetSaveFileName on Qt's file dialog (the desktop's own where Qt has one).
// Without a display nobody can choose a file: they answer FALSE, as a cancelled dialog.
#include <QDir>
#include <QFileDialog>

#include "win32/FileChooser.h"
#include "win32/FileFilters.h"
#include "win32/TextBuffer.h"
#include "win32/Window.h"
#include "win32/WindowSystem.h"

namespace {

using namespace veltrano::win32;

void applyFilters(QFileDialog &dialog, const OPENFILENAME &ofn) {
    QStringList filters = qtNameFilters(readFilterPairs(ofn.lpstrFilter));
    if (filters.isEmpty()) {
        return;
    }
    dialog.setNameFilters(filters);
    // The shown texts are the program's own; Qt need not add the patterns once more.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    qsizetype index = ofn.nFilterIndex >= 1 ? static_cast<qsizetype>(ofn.nFilterIndex) - 1 : 0;
    dialog.selectNameFilter(filters.value(index < filters.size() ? index : 0));
}

// The titles a Japanese Windows gives the dialogs that bring none of their own.
const char *defaultTitle(QFileDialog::AcceptMode mode) {
    return mode == QFileDialog::AcceptOpen ? "開く" : "名前を付けて保存";
}

void applyStart(QFileDialog &dialog, const OPENFILENAME &ofn) {
    QString folder = QString::fromUtf8(ofn.lpstrInitialDir ? ofn.lpstrInitialDir : "");
    dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    if (ofn.lpstrFile && *ofn.lpstrFile) {
        dialog.selectFile(QString::fromUtf8(ofn.lpstrFile));
    }
    dialog.setWindowTitle(
        QString::fromUtf8(ofn.lpstrTitle ? ofn.lpstrTitle : defaultTitle(dialog.acceptMode())));
}

BOOL runFileDialog(LPOPENFILENAME ofn, QFileDialog::AcceptMode mode) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0 || !hasDisplay()) {
        return FALSE;
    }
    Window *owner = Window::fromHandle(ofn->hwndOwner);
    FileChooser dialog(owner ? owner->topLevel()->widget() : nullptr,
                       defaultSuffix(ofn->lpstrDefExt));
    dialog.setAcceptMode(mode);
    bool mustExist = mode == QFileDialog::AcceptOpen && (ofn->Flags & OFN_FILEMUSTEXIST);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptSave && !(ofn->Flags & OFN_OVERWRITEPROMPT)) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    applyFilters(dialog, *ofn);
    applyStart(dialog, *ofn);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return FALSE;
    }
    std::string path = dialog.selectedFiles().front().toStdString();
    if (path.size() + 1 > ofn->nMaxFile) {
        return FALSE; // the buffer cannot hold the whole path
    }
    copyText(path, ofn->lpstrFile, static_cast<int>(ofn->nMaxFile));
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    ofn->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
    ofn->nFileExtension = static_cast<WORD>(
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? 0 : dot + 1);
    return TRUE;
}

} // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
    return runFileDialog(ofn, QFileDialog::AcceptOpen);
}

BOOL GetSaveFileName(LPOPENFILENAME ofn) {
    return runFileDialog(ofn, QFileDialog::AcceptSave);
}
