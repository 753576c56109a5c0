// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The message box on a screen (here Qt's offscreen one): its caption, icon and buttons, and its
// text shown as plain text, as Win32 shows it, whatever markup a file name holds.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

namespace veltrano::test {
namespace {

struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a box, looks at it once it is up and presses its first button.
SeenBox showAndAnswer(const char *text, UINT type, int &answer) {
    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), box->textFormat(), box->icon()};
        box->buttons().front()->click();
    });
    answer = MessageBox(nullptr, text, "veltrano", type);
    return seen;
}

TEST(MessageBoxOnScreen, ShowsItsTextPlainWithTheStopIconAndAnswersOk) {
    int answer = 0;
    const SeenBox seen = showAndAnswer("次のファイルは変換されませんでした。\n/tmp/<b>clip</b>.3gp",
                                       MB_OK | MB_ICONSTOP, answer);
    EXPECT_EQ(seen.title, QString("veltrano"));
    EXPECT_EQ(seen.text, QString("次のファイルは変換されませんでした。\n/tmp/<b>clip</b>.3gp"));
    EXPECT_EQ(seen.format, Qt::PlainText) << "a name with markup is shown as it is";
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(answer, IDOK);
}

// A run that converted with a warning is told with the caution icon.
TEST(MessageBoxOnScreen, TheWarningIconIsTheCautionOne) {
    int answer = 0;
    const SeenBox seen = showAndAnswer("次のファイルは変換しましたが、問題がありました。",
                                       MB_OK | MB_ICONWARNING, answer);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(answer, IDOK);
}

} // namespace
} // namespace veltrano::test
