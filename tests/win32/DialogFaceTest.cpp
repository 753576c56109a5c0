// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One face for every window of the program: the face each window really draws with (the dialog's
// controls, the system menu, a message box) is the first installed proportional Japanese face.
#include "win32/DialogFace.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

QString firstInstalledFace() {
    for (const QString &face : win32::proportionalJapaneseFaces())
        if (QFontDatabase::hasFamily(face))
            return face;
    return {};
}

// fontconfig names a face in the locale's language where it has such a name.
QString englishName(const QString &family) {
    return family == QString::fromUtf8("IPA Pゴシック") ? QStringLiteral("IPAPGothic") : family;
}

std::string faceOf(const QWidget *widget) {
    return widget ? englishName(QFontInfo(widget->font()).family()).toStdString() : "(none)";
}

TEST(DialogFace, EveryWindowDrawsWithTheFirstInstalledProportionalFace) {
    const std::string expected = firstInstalledFace().toStdString();
    ASSERT_EQ(expected, "IPAPGothic") << "the one tools/install-deps installs";

    HWND dialog = openDialog(kSmallDialog);
    ShowWindow(dialog, SW_SHOW);
    processEvents();
    std::string label, menu, box;
    label = faceOf(win32::Window::fromHandle(GetDlgItem(dialog, 70))->widget());
    whenModalAppears([&menu] {
        menu = faceOf(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    });
    SendMessage(dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    whenModalAppears([&box] {
        QWidget *shown = QApplication::activeModalWidget();
        box = faceOf(shown ? shown->findChild<QLabel *>("qt_msgbox_label") : nullptr);
        shown->close();
    });
    MessageBox(dialog, "次のファイルは変換されませんでした。", "veltrano", MB_OK | MB_ICONSTOP);
    DestroyWindow(dialog);

    EXPECT_EQ(label, expected);
    EXPECT_EQ(menu, expected);
    EXPECT_EQ(box, expected);
}

} // namespace
} // namespace veltrano::test
