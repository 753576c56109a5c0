// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Icons, strings and painting: LoadIcon at the large-icon size, LoadString, the icon static, the
// window's icons, and drawing an icon while the window paints.
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/Icon.h"
#include "win32/Window.h"

namespace veltrano::test {
namespace {

// A handle is shared by all loads of the same resource, so the tests below can compare handles for
// equality instead of comparing images.
TEST(Resources, IconsLoadAtTheLargeIconSizeOncePerResource) {
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(kIconId));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(kIconId)), icon);
    // A "#" followed by decimal digits is the text spelling of an integer id, so it has to reach
    // the same handle as MAKEINTRESOURCE does.
    EXPECT_EQ(LoadIcon(nullptr, "#1"), icon);
    EXPECT_EQ(win32::Icon::fromHandle(icon)->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(77)), nullptr);
}

TEST(Resources, OffscreenWindowsAreOnNoMonitor) {
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0) << "the offscreen platform has a screen";
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 0) << "but no person looks at it";
}

TEST(Resources, StringsAreCopiedWholeOrCutAtACharacter) {
    char text[64];
    // The count is in bytes without the terminator: six characters of three UTF-8 bytes each make
    // 18.
    EXPECT_EQ(LoadString(nullptr, kTextString, text, sizeof text), 18);
    EXPECT_STREQ(text, "テスト文字列");
    // Eight bytes leave seven for text beside the terminator. Two characters take 6 and a third
    // would need 9, so the copy stops at 6 rather than splitting a character.
    EXPECT_EQ(LoadString(nullptr, kTextString, text, 8), 6);
    EXPECT_STREQ(text, "テス");
    // An unknown id answers 0 and still terminates the buffer, so the "テス" of the call before must
    // be gone.
    EXPECT_EQ(LoadString(nullptr, 999, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // A string that exists but is empty answers 0 too; the count alone does not tell it from an
    // unknown id.
    EXPECT_EQ(LoadString(nullptr, kEmptyString, text, sizeof text), 0);
}

// Draws the window's icon at (2, 2) on every WM_PAINT, as a program's OnPaint would.
WNDPROC g_dialogProc = nullptr;
// Global because a window procedure can capture nothing; the test sets it before it installs
// iconPainter.
HICON g_icon = nullptr;
LRESULT CALLBACK iconPainter(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) {
        return CallWindowProc(g_dialogProc, hWnd, message, wParam, lParam);
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hWnd, &paint);
    // This is sent to the same window, so it re-enters iconPainter and goes on to g_dialogProc. It
    // comes before DrawIcon so that erasing the background cannot cover the icon.
    SendMessage(hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    DrawIcon(dc, 2, 2, g_icon);
    EndPaint(hWnd, &paint);
    return 0;
}

// Each test gets a dialog of its own, so icons set in one test are not there in the next.
class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = openDialog(kControlsDialog);
        ShowWindow(m_dialog, SW_SHOW);
        processEvents();
    }
    void TearDown() override { DestroyWindow(m_dialog); }
    HWND m_dialog = nullptr;
};

TEST(PaintingIcons, AnIconDrawnWhileTheWindowPaintsIsOnIt) {
    HWND dialog = openDialog(kSmallDialog); // nothing covers its top left corner
    g_icon = LoadIcon(nullptr, MAKEINTRESOURCE(kIconId));
    g_dialogProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(iconPainter)));
    // grab() renders the widget within the call, so the WM_PAINT handler has run before the pixels
    // are read and no event loop is needed.
    QImage image = win32::Window::fromHandle(dialog)->widget()->grab().toImage();
    QColor inside = image.pixelColor(2 + 16, 2 + 16);
    EXPECT_EQ(inside, QColor(40, 40, 200)) << "the 32-pixel image of the icon";
    // Drawn at 2, the icon covers columns 2 to 33. Column 18 above is inside it; column 42 is past
    // its right edge.
    EXPECT_NE(image.pixelColor(2 + 40, 2 + 16), QColor(40, 40, 200));

    // Outside painting a device context draws nothing, and says so by no fault.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    EXPECT_NE(dc, nullptr);
    EXPECT_TRUE(DrawIcon(dc, 0, 0, g_icon));
    EXPECT_TRUE(EndPaint(dialog, &paint));
    EXPECT_FALSE(EndPaint(dialog, &paint)) << "a context ends once";
    EXPECT_FALSE(DrawIcon(dc, 0, 0, g_icon)) << "a context that has ended";
    DestroyWindow(dialog);
}

TEST_F(Painting, TheIconStaticTakesTheIconsSize) {
    HWND iconStatic = GetDlgItem(m_dialog, 61);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(iconStatic, STM_GETICON, 0, 0)),
              LoadIcon(nullptr, MAKEINTRESOURCE(kIconId)));
    RECT client;
    GetClientRect(iconStatic, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    EXPECT_EQ(client.right, 32);
    EXPECT_EQ(client.bottom, 32);
    auto *label =
        static_cast<QLabel *>(win32::Window::fromHandle(GetDlgItem(m_dialog, 60))->widget());
    EXPECT_EQ(label->text(), QString("Label")) << "a static shows its text without the mark";
}

TEST_F(Painting, WindowIconsAnswerThePreviousOne) {
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(kIconId));
    EXPECT_EQ(SendMessage(m_dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    // The big and small icons are kept apart: the big one is already set, yet the small one still
    // answers 0 as its previous icon.
    EXPECT_EQ(SendMessage(m_dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessage(m_dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)),
              reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(m_dialog, WM_GETICON, ICON_SMALL, 0)), icon);
    EXPECT_FALSE(win32::Window::fromHandle(m_dialog)->widget()->windowIcon().isNull());
}

TEST_F(Painting, TheWindowIconHoldsEveryImageOfItsIcons) {
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(kIconId));
    SendMessage(m_dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    QWidget *widget = win32::Window::fromHandle(m_dialog)->widget();
    QIcon shown = widget->windowIcon();
    QList<QSize> sizes = shown.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16))) << "the desktop picks the size it shows";
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_EQ(shown.pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(40, 40, 200));

    // A null handle takes the big icon away. The small one was never set on this dialog, so no
    // image remains for the window icon.
    SendMessage(m_dialog, WM_SETICON, ICON_BIG, 0);
    EXPECT_TRUE(widget->windowIcon().isNull()) << "no icons, no window icon";
}

} // namespace
} // namespace veltrano::test
