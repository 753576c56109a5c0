// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two dialog templates as the resource compiler built them from the script: the
// main dialog's own style, place and font with every control, and the About box with its
// version line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resource.h"
#include "win32/CommCtrl.h"
#include "win32/Resources.h"
#include "win32/WinUser.h"

namespace {

using veltrano::win32::ControlTemplate;
using veltrano::win32::DialogTemplate;
using veltrano::win32::findDialogTemplate;

// The tests look up each dialog template by its resource id and compare it with values written out
// here. controlsOf copies a template's controls into plain Control values that can be compared and
// printed as a whole list, and expectDialogFont holds the font checks that both dialogs share. No
// window is created, so a failure points at the template data or its lookup and not at the window
// code.
constexpr char kDialogFont[] = "ＭＳ Ｐゴシック";
constexpr int kFontWeightNormal = 400; // FW_NORMAL; 0 (FW_DONTCARE) also means normal
constexpr int kDefaultCharset = 1;     // DEFAULT_CHARSET

// One control cut down to the fields the tests compare. The strings are std::string so that
// equality looks at the characters and not at pointers.
struct Control {
    int id;
    std::string className;
    std::string text;
    short x, y, cx, cy;
    DWORD style;

    // The defaulted comparison covers each member, so a field added to Control must also be filled
    // in controlsOf and in the expected lists.
    bool operator==(const Control &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Control;
// without it a mismatch would be printed as raw bytes. std::dec at the end matters because
// std::hex sticks to the stream and would change the numbers printed next.
void PrintTo(const Control &c, std::ostream *out) {
    *out << "{" << c.id << ", " << c.className << ", \"" << c.text << "\", " << c.x << ", " << c.y
         << ", " << c.cx << ", " << c.cy << ", 0x" << std::hex << c.style << std::dec << "}";
}

// Keeps the template's order, so comparing the result also checks the order of the controls.
std::vector<Control> controlsOf(const DialogTemplate &dialog) {
    std::vector<Control> controls;
    for (const ControlTemplate &c : dialog.controls) {
        // Control has no field for the extended style, so it is checked here, for each control
        // that passes through. EXPECT lets the copy go on after a failure.
        EXPECT_EQ(c.exStyle, 0u) << "control " << c.id;
        controls.push_back({c.id, c.className, c.text, c.x, c.y, c.cx, c.cy, c.style});
    }
    return controls;
}

// Charset is left out: only an extended template stores one, so the main dialog's test checks it
// by itself.
void expectDialogFont(const DialogTemplate &dialog) {
    EXPECT_STREQ(dialog.fontFace, kDialogFont);
    EXPECT_EQ(dialog.pointSize, 9);
    // Both values are accepted because a plain template has no weight field, while an extended one
    // does.
    EXPECT_TRUE(dialog.weight == 0 || dialog.weight == kFontWeightNormal) << dialog.weight;
    EXPECT_FALSE(dialog.italic);
}

// Child controls without WS_VISIBLE: they exist and can be reached by id, but stay unseen until
// something shows them.
constexpr DWORD kHidden = WS_CHILD;
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;

TEST(DialogTemplate, MainDialogHasItsStylesPlaceFontAndControls) {
    const DialogTemplate *dialog = findDialogTemplate(IDD_CONVERTER_DIALOG);
    // An ASSERT, since the lines below dereference the pointer.
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->extended);
    EXPECT_EQ(dialog->style,
              WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(dialog->exStyle, WS_EX_APPWINDOW);
    // At 0, 0 the framework centres it.
    EXPECT_EQ((std::vector<short>{dialog->x, dialog->y, dialog->cx, dialog->cy}),
              (std::vector<short>{0, 0, 271, 121}));
    EXPECT_STREQ(dialog->caption, "３GPP & MPEG4をAVIに変換");
    expectDialogFont(*dialog);
    EXPECT_EQ(dialog->charset, kDefaultCharset);

    // The order is part of the expectation. Several entries share IDC_STATIC, so an id alone does
    // not identify a control; its position in the list, its text and its place do.
    const std::vector<Control> expected = {
        {IDOK, "BUTTON", "開く...", 211, 93, 50, 14, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", "ｷｬﾝｾﾙ", 156, 93, 50, 14, kHidden | BS_PUSHBUTTON | WS_TABSTOP},
        {IDC_PROGRESS, "msctls_progress32", "Progress1", 0, 15, 270, 14, kShown | WS_BORDER},
        {IDC_STATIC, "BUTTON", "ビデオ", 10, 0, 120, 120, kHidden | BS_GROUPBOX},
        {IDC_STATIC, "STATIC", "毎秒", 25, 18, 15, 8, kHidden | SS_LEFT | WS_GROUP},
        {IDC_FRAMERATE_EDIT, "EDIT", "", 45, 15, 25, 14,
         kHidden | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_STATIC, "STATIC", "フレーム", 75, 18, 26, 8, kHidden | SS_LEFT | WS_GROUP},
        {IDC_FRAMERATE_SLIDER, "msctls_trackbar32", "Slider1", 20, 35, 100, 15,
         kHidden | TBS_AUTOTICKS | TBS_TOP | WS_TABSTOP},
        {IDC_STATIC, "STATIC", "毎秒", 25, 73, 15, 8, kHidden | SS_LEFT | WS_GROUP},
        {IDC_DATARATE_EDIT, "EDIT", "", 45, 70, 25, 14,
         kHidden | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_STATIC, "STATIC", "KB", 75, 73, 10, 8, kHidden | SS_LEFT | WS_GROUP},
        {IDC_DATARATE_SLIDER, "msctls_trackbar32", "Slider1", 20, 90, 100, 15,
         kHidden | TBS_AUTOTICKS | TBS_TOP | WS_TABSTOP},
        {IDC_STATIC, "BUTTON", "画像サイズ", 140, 0, 120, 95, kHidden | BS_GROUPBOX},
        {IDC_SIZE_MODE, "COMBOBOX", "", 145, 15, 110, 110,
         kHidden | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDC_STATIC, "STATIC", "", 160, 35, 65, 50, kHidden | SS_WHITERECT | SS_SUNKEN},
        {IDC_HEIGHT_EDIT, "EDIT", "", 215, 55, 30, 14,
         kHidden | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED},
        {IDC_WIDTH_EDIT, "EDIT", "", 180, 75, 30, 14,
         kHidden | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED},
        {IDC_QUICKTIME_MOVIE, "BUTTON", "QuickTime movie", 140, 100, 66, 10,
         kHidden | BS_AUTOCHECKBOX | WS_TABSTOP},
    };
    // Comparing whole vectors also catches a missing, extra or moved control, not just a changed
    // field.
    EXPECT_EQ(controlsOf(*dialog), expected);
}

TEST(DialogTemplate, AboutBoxHasItsStylesPlaceFontAndVersionLine) {
    const DialogTemplate *dialog = findDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->extended);
    // Without WS_VISIBLE: the modal run shows it.
    EXPECT_EQ(dialog->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(dialog->exStyle, 0u);
    EXPECT_EQ((std::vector<short>{dialog->x, dialog->y, dialog->cx, dialog->cy}),
              (std::vector<short>{0, 0, 235, 55}));
    EXPECT_STREQ(dialog->caption, "VELTRANOのバージョン情報");
    expectDialogFont(*dialog);

    // Must be an ASSERT: the checks below index controls 0 to 4 directly.
    ASSERT_EQ(dialog->controls.size(), 5u);
    const ControlTemplate &icon = dialog->controls[0];
    // The icon control names its picture by resource number and not by a string, so the ordinal is
    // compared in place of the text.
    EXPECT_EQ(icon.textOrdinal, IDR_MAINFRAME);
    EXPECT_EQ(icon.style, kShown | SS_ICON);
    // controlsOf walks all five controls, so this line also checks that none of them has an
    // extended style.
    EXPECT_EQ(controlsOf(*dialog)[1],
              (Control{IDC_STATIC, "STATIC", "VELTRANO for Win Version 0.2.0", 40, 10, 119, 8,
                       kShown | SS_LEFT | SS_NOPREFIX | WS_GROUP}));
    // The project and its licence, nothing that points nowhere.
    EXPECT_STREQ(dialog->controls[2].text, "VELTRANO プロジェクト");
    EXPECT_STREQ(dialog->controls[4].text, "ライセンス: GPL-3.0-or-later");
    // The OK button sits between the two text lines in the template, hence index 3 after index 4
    // is not a slip.
    const ControlTemplate &ok = dialog->controls[3];
    EXPECT_EQ(ok.id, IDOK);
    EXPECT_EQ(ok.style, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
}

} // namespace
