// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on a window: the toolkit's drop events become a posted WM_DROPFILES whose handle
// gives the local paths byte for byte; drops are refused where the window does not take them.
#include "win32/FileDrop.h"

#include <climits>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/MessageLoop.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

using Paths = std::vector<std::string>;

TEST(UriList, LocalPathsKeepTheirBytesAndOtherLinesAreLeftOut) {
    const QByteArray list = "# a comment\r\n"
                            "file:///clips/a%20b.3gp\r\n"
                            "file://localhost/clips/%E5%8B%95%E7%94%BB.mp4\r\n"
                            "file:///clips/%FF%FE.3gp\r\n"
                            "https://example.org/c.3gp\r\n"
                            "file://otherhost/d.3gp\r\n"
                            "file:///bad%00name\r\n"
                            "file:///half%4\r\n"
                            "file:///clips/not%zzhex.3gp\r\n"
                            "file:///clips/trailing%\r\n"
                            "\r\n"
                            "file:///clips/last.3gp"; // the last line may lack its ending
    EXPECT_EQ(win32::localPathsOfUriList(list), (Paths{"/clips/a b.3gp", "/clips/動画.mp4",
                                                       "/clips/\xFF\xFE.3gp", "/clips/last.3gp"}));
}

// A path the system could not open is refused as it is read, however long: a drop of megabytes
// must not keep the program busy before the window answers.
TEST(UriList, PathsOverTheSystemsLimitAreLeftOut) {
    const std::string longest = "/" + std::string(PATH_MAX - 2, 'n');
    for (const std::size_t length : {std::size_t{PATH_MAX}, std::size_t{5} << 20}) {
        const QByteArray list = QByteArray("file://") + QByteArray(longest.c_str()) + "\r\n" +
                                "file:///" + QByteArray(static_cast<qsizetype>(length), 'x');
        EXPECT_EQ(win32::localPathsOfUriList(list), Paths{longest}) << length;
    }
    // Short enough as it is written, too long once its escapes are decoded.
    const QByteArray escaped = "file:///" + QByteArray(2000, 'x').toPercentEncoding("", "x") +
                               QByteArray(PATH_MAX - 2000, 'y');
    EXPECT_EQ(win32::localPathsOfUriList(escaped), Paths{});
}

// What the test's window procedure saw of the drops posted to it.
std::vector<Paths> g_drops;

Paths readDrop(HDROP hDrop) {
    Paths paths;
    const UINT count = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string path(DragQueryFile(hDrop, i, nullptr, 0), '\0');
        DragQueryFile(hDrop, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(path);
    }
    return paths;
}

WNDPROC g_dialogProcedure = nullptr;

LRESULT CALLBACK takingDrops(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DROPFILES) {
        auto hDrop = reinterpret_cast<HDROP>(wParam);
        g_drops.push_back(readDrop(hDrop));
        DragFinish(hDrop);
        return 0;
    }
    return CallWindowProc(g_dialogProcedure, hWnd, message, wParam, lParam);
}

class FileDrop : public ::testing::Test {
protected:
    void SetUp() override {
        g_drops.clear();
        m_dialog = openDialog(kSmallDialog);
        ShowWindow(m_dialog, SW_SHOW);
        g_dialogProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(m_dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(takingDrops)));
        DragAcceptFiles(m_dialog, TRUE);
        processEvents();
    }
    void TearDown() override { DestroyWindow(m_dialog); }

    QWidget *widget() const { return win32::Window::fromHandle(m_dialog)->widget(); }

    // Drags `urls` over the window and drops them, as the toolkit delivers a drag; true when the
    // window took the drop. `entered` tells whether it took the drag as it entered.
    bool drop(const QList<QUrl> &urls, bool *entered = nullptr) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = widget()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget(), &enter);
        if (entered)
            *entered = enter.isAccepted();
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget(), &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }
    // Delivers the posted messages, the drops among them.
    void deliver() {
        PostMessage(m_dialog, kEndMessage, 0, 0);
        win32::runModalLoop(m_dialog);
    }

    HWND m_dialog = nullptr;
};

QUrl file(const char *path) {
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

TEST_F(FileDrop, ADropIsPostedWithEveryLocalPathInOrder) {
    EXPECT_TRUE(GetWindowLongPtr(m_dialog, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ASSERT_TRUE(
        drop({file("/clips/a.3gp"), QUrl("https://example.org/b.3gp"), file("/clips/フォルダ")}));
    EXPECT_TRUE(g_drops.empty()) << "posted: the drop ends for the desktop before it is handled";
    deliver();
    EXPECT_EQ(g_drops, (std::vector<Paths>{{"/clips/a.3gp", "/clips/フォルダ"}}));
}

TEST_F(FileDrop, IsRefusedWhereTheWindowDoesNotTakeIt) {
    bool entered = true;
    EXPECT_FALSE(drop({QUrl("https://example.org/b.3gp")}, &entered)) << "nothing local";
    EXPECT_FALSE(entered) << "refused as it enters";

    DragAcceptFiles(m_dialog, FALSE);
    EXPECT_FALSE(drop({file("/clips/a.3gp")})) << "files not accepted";
    DragAcceptFiles(m_dialog, TRUE);

    EnableWindow(m_dialog, FALSE);
    EXPECT_FALSE(drop({file("/clips/a.3gp")})) << "disabled";
    EnableWindow(m_dialog, TRUE);

    bool takenBeneathModal = true;
    whenModalAppears([&] {
        takenBeneathModal = drop({file("/clips/a.3gp")});
        QApplication::activeModalWidget()->close();
    });
    MessageBox(nullptr, "modal", "test", MB_OK);
    EXPECT_FALSE(takenBeneathModal) << "beneath a modal window";

    // While the program is busy the window system is served, and a drop then is refused.
    bool takenWhileBusy = true;
    QMetaObject::invokeMethod(
        widget(), [&] { takenWhileBusy = drop({file("/clips/a.3gp")}); }, Qt::QueuedConnection);
    win32::serveWindowSystemWhileBusy();
    EXPECT_FALSE(takenWhileBusy) << "busy";

    ASSERT_TRUE(drop({file("/clips/a.3gp")}));
    EXPECT_FALSE(drop({file("/clips/b.3gp")})) << "the first drop is not finished yet";
    deliver();
    EXPECT_EQ(g_drops, (std::vector<Paths>{{"/clips/a.3gp"}}));
    EXPECT_TRUE(drop({file("/clips/b.3gp")})) << "once finished, the next is taken";
}

HDROP g_keptDrop = nullptr;

LRESULT CALLBACK keepingDrops(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DROPFILES) {
        g_keptDrop = reinterpret_cast<HDROP>(wParam);
        return 0;
    }
    return CallWindowProc(g_dialogProcedure, hWnd, message, wParam, lParam);
}

TEST_F(FileDrop, TheHandleAnswersAsTheWindowSystemDoes) {
    SetWindowLongPtr(m_dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(keepingDrops));
    ASSERT_TRUE(drop({file("/clips/a.3gp"), file("/b")}));
    deliver();
    ASSERT_NE(g_keptDrop, nullptr);
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(DragQueryFile(g_keptDrop, 0xFFFFFFFF, nullptr, 0), 2u) << "the count";
    EXPECT_EQ(DragQueryFile(g_keptDrop, 0, nullptr, 0), 12u) << "the length without its NUL";
    EXPECT_EQ(DragQueryFile(g_keptDrop, 0, buffer, 5), 4u);
    EXPECT_STREQ(buffer, "/cli") << "cut to the buffer, NUL-terminated";
    EXPECT_EQ(DragQueryFile(g_keptDrop, 2, buffer, sizeof buffer), 0u) << "no third file";
    DragFinish(g_keptDrop);
    EXPECT_EQ(DragQueryFile(g_keptDrop, 0xFFFFFFFF, nullptr, 0), 0u) << "a finished drop is gone";
}

// The default procedure frees a drop that nobody handled, so the window takes the next one.
TEST_F(FileDrop, ADropNobodyHandlesIsFreed) {
    SetWindowLongPtr(m_dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialogProcedure));
    ASSERT_TRUE(drop({file("/clips/a.3gp")}));
    deliver();
    EXPECT_TRUE(drop({file("/clips/b.3gp")}));
}

} // namespace
} // namespace veltrano::test
