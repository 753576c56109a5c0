// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog as a user meets it, on the offscreen platform: what it shows, the rate edits
// and sliders kept in step, the size-mode list, the output-kind check box, the About item.
// Windows there have no focus, so the About box is found among Qt's windows.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/ConverterExporter.h"
#include "fakes/ConverterHarness.h"
#include "fakes/FakeMoviePlatform.h"
#include "support/ProgramTexts.h"

namespace {

using veltrano::fakes::FakeMoviePlatform;
using veltrano::fakes::RunConverter;
using veltrano::fakes::ScriptedConverterDlg;
using veltrano::fakes::TempSettingsFolder;
using Calls = std::vector<std::string>;

// A command line keeps the dialog up without a display; the convert command it starts is held.
constexpr char kCommandLine[] = "/clips/a.3gp";
using veltrano::test::kMainTitle;
constexpr bool kHold = true;

// Returns a copy, so the text outlives the CString. The id must be that of a control in the
// dialog, as the pointer is used unchecked.
std::string text(const CWnd &dlg, int id) {
    CString value;
    dlg.GetDlgItem(id)->GetWindowText(value);
    return static_cast<LPCTSTR>(value);
}

// The dialog reacts to the change before this returns: tests read the slider, the fields and the
// rewritten text straight after it.
void setText(CWnd &dlg, int id, const char *value) {
    dlg.GetDlgItem(id)->SetWindowText(value);
}

// Sends the dialog what a control sends its parent: the id in the low word, the code in the high
// word and the control's window as LPARAM. Setting a list choice or a check mark by message does
// not notify the parent, so tests call this afterwards. It returns once the dialog has handled the
// message.
void notify(CWnd &dlg, int id, UINT code) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                    reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->GetSafeHwnd()));
}

// Runs `script` in the started dialog and closes it afterwards.
void withDialog(const std::function<void(ScriptedConverterDlg &)> &script) {
    // The dialog's result is dropped here; tests that need it call RunConverter themselves.
    RunConverter(
        kCommandLine,
        [&](ScriptedConverterDlg &dlg) {
            script(dlg);
            // Reached even when an ASSERT in the script fails, since that returns only from the
            // script, so a failing test does not leave the dialog open.
            dlg.EndDialog(IDCANCEL);
        },
        kHold);
}

// Each test gets new settings and a new platform, but several dialogs run within one test share
// them, so what one run stores the next one reads.
class ConverterDialog : public ::testing::Test {
protected:
    TempSettingsFolder settings;
    FakeMoviePlatform platform;
};

TEST_F(ConverterDialog, ShowsOnlyTheProgressBarAndTheOpenButton) {
    withDialog([](ScriptedConverterDlg &dlg) {
        EXPECT_EQ(text(dlg, IDOK), "開く...");
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_STREQ(caption, kMainTitle);
        for (int id : {IDOK, IDC_PROGRESS})
            EXPECT_TRUE(dlg.GetDlgItem(id)->IsWindowVisible()) << id;
        for (int id : {IDCANCEL, IDC_FRAMERATE_EDIT, IDC_FRAMERATE_SLIDER, IDC_DATARATE_EDIT,
                       IDC_DATARATE_SLIDER, IDC_SIZE_MODE, IDC_HEIGHT_EDIT, IDC_WIDTH_EDIT,
                       IDC_QUICKTIME_MOVIE})
            EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowVisible()) << id;
        EXPECT_FALSE(dlg.GetDlgItem(IDC_WIDTH_EDIT)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_HEIGHT_EDIT)->IsWindowEnabled());
        EXPECT_EQ(dlg.m_progress.GetPos(), 0);
    });
}

TEST_F(ConverterDialog, StartUpFillsTheControlsFromTheFields) {
    // Stored before the dialog starts, because the fields are loaded during start-up.
    settings.store("EXPORT_SIZE", "X", 200);
    settings.store("EXPORT_SIZE", "Y", 150);
    withDialog([](ScriptedConverterDlg &dlg) {
        const char *const items[] = {"指定した大きさ",        "元と同じ大きさ",
                                     "縦横 半分の大きさ",     "縦横 ３分の１の大きさ",
                                     "縦横 ４分の１の大きさ", "176 x 144 (3GPP)",
                                     "128 x 96 (3GPP)",       "縦横 ２倍の大きさ"};
        CWnd *list = dlg.GetDlgItem(IDC_SIZE_MODE);
        // Ends the script if the count is wrong, so the loop below asks only for items that exist.
        ASSERT_EQ(list->SendMessage(CB_GETCOUNT), 8);
        for (int i = 0; i < 8; ++i) {
            // CB_GETLBTEXT is given no buffer size, so the array must hold the longest item: 31
            // bytes in UTF-8 and the terminator.
            char item[64] = {};
            list->SendMessage(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            EXPECT_STREQ(item, items[i]) << i;
        }
        // No SIZE_INDEX was stored by this test, so the default 2 is chosen.
        EXPECT_EQ(list->SendMessage(CB_GETCURSEL), 2);
        // The edits and the sliders have separate fields. The stored rates go to the slider
        // positions, here the defaults 12 and 64, while the edits start at 0.
        EXPECT_EQ(text(dlg, IDC_FRAMERATE_EDIT), "0");
        EXPECT_EQ(text(dlg, IDC_DATARATE_EDIT), "0");
        EXPECT_EQ(text(dlg, IDC_WIDTH_EDIT), "200");
        EXPECT_EQ(text(dlg, IDC_HEIGHT_EDIT), "150");
        EXPECT_EQ(dlg.m_sliderFrameRate.GetRangeMin(), 5);
        EXPECT_EQ(dlg.m_sliderFrameRate.GetRangeMax(), 30);
        EXPECT_EQ(dlg.m_sliderDataRate.GetRangeMin(), 32);
        EXPECT_EQ(dlg.m_sliderDataRate.GetRangeMax(), 128);
        EXPECT_EQ(dlg.m_sliderFrameRate.GetPos(), 12);
        EXPECT_EQ(dlg.m_sliderDataRate.GetPos(), 64);
        EXPECT_EQ(dlg.GetIcon(TRUE), dlg.m_hIcon);
        EXPECT_EQ(dlg.GetIcon(FALSE), dlg.m_hIcon);
        EXPECT_NE(dlg.m_hIcon, nullptr);
    });
}

TEST_F(ConverterDialog, StoredPositionsOutsideTheRangesMoveOnlyTheSliders) {
    // 40 lies above the frame rate's 5 to 30 and 10 lies below the data rate's 32 to 128, so both
    // ends of clamping are covered.
    settings.store("EXPORT_RATE", "FRAAME_RATE", 40);
    settings.store("EXPORT_RATE", "DATA_RATE", 10);
    withDialog([](ScriptedConverterDlg &dlg) {
        EXPECT_EQ(dlg.m_sliderFrameRate.GetPos(), 30);
        EXPECT_EQ(dlg.m_sliderDataRate.GetPos(), 32);
        // Only the controls clamp; the fields still hold what was stored.
        EXPECT_EQ(dlg.m_nFrameRatePos, 40);
        EXPECT_EQ(dlg.m_nDataRatePos, 10);
        // Copies the controls into the fields, which is where the stored 40 and 10 give way to the
        // clamped 30 and 32.
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.m_nFrameRatePos, 30);
        EXPECT_EQ(dlg.m_nDataRatePos, 32);
    });
}

TEST_F(ConverterDialog, ClosingWithEscapeKeepsTheStoredValuesUnclamped) {
    settings.store("EXPORT_RATE", "FRAAME_RATE", 40);
    // Sends the command that Esc gives a dialog, instead of calling EndDialog, so the dialog's own
    // cancel path is the one tested.
    const INT_PTR result = RunConverter(
        kCommandLine, [](ScriptedConverterDlg &dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); },
        kHold);
    EXPECT_EQ(result, IDCANCEL);
    // Had closing copied the slider back into the field, 30 would be stored here.
    EXPECT_EQ(settings.stored("EXPORT_RATE", "FRAAME_RATE"), 40);
}

TEST_F(ConverterDialog, TypedRatesMoveTheSliderAndComeBackClampedOnLeavingTheEdit) {
    const struct {
        int edit;
        int slider;
        const char *typed;
        // Where the slider stops, and also the value that both the edit's field and the position
        // field hold after the edit is left.
        int sliderPos;
        const char *afterLeaving;
    } cases[] = {
        {IDC_FRAMERATE_EDIT, IDC_FRAMERATE_SLIDER, "50", 30, "30"},
        {IDC_FRAMERATE_EDIT, IDC_FRAMERATE_SLIDER, "3", 5, "5"},
        {IDC_FRAMERATE_EDIT, IDC_FRAMERATE_SLIDER, "15", 15, "15"},
        {IDC_DATARATE_EDIT, IDC_DATARATE_SLIDER, "200", 128, "128"},
        {IDC_DATARATE_EDIT, IDC_DATARATE_SLIDER, "10", 32, "32"},
        {IDC_DATARATE_EDIT, IDC_DATARATE_SLIDER, "-7", 32, "32"},
    };
    // A new dialog for each row, so no row starts from the text typed in the one before.
    for (const auto &c : cases) {
        withDialog([&](ScriptedConverterDlg &dlg) {
            setText(dlg, c.edit, c.typed);
            CSliderCtrl *slider = static_cast<CSliderCtrl *>(dlg.GetDlgItem(c.slider));
            EXPECT_EQ(slider->GetPos(), c.sliderPos) << c.typed;
            // Must be read before the notification below: until the edit is left, "50" stays on
            // show although the slider is already at 30.
            EXPECT_EQ(text(dlg, c.edit), c.typed) << "the field holds what was typed";
            notify(dlg, c.edit, EN_KILLFOCUS);
            EXPECT_EQ(text(dlg, c.edit), c.afterLeaving) << c.typed;
            // Picks the pair of fields that belongs to the edit of this row.
            const bool frame = c.edit == IDC_FRAMERATE_EDIT;
            EXPECT_EQ(frame ? dlg.m_nFrameRate : dlg.m_nDataRate, c.sliderPos) << c.typed;
            EXPECT_EQ(frame ? dlg.m_nFrameRatePos : dlg.m_nDataRatePos, c.sliderPos) << c.typed;
        });
    }
}

TEST_F(ConverterDialog, TypedFrameRateIsHeldUnclampedUntilTheNextUpdate) {
    withDialog([](ScriptedConverterDlg &dlg) {
        setText(dlg, IDC_FRAMERATE_EDIT, "50");
        // The typed number goes into the position field as it is, and only the slider limits it,
        // so the two differ until the controls are next read back.
        EXPECT_EQ(dlg.m_nFrameRatePos, 50);
        EXPECT_EQ(dlg.m_sliderFrameRate.GetPos(), 30);
    });
}

TEST_F(ConverterDialog, EditIsRewrittenAtOnceWithTheNumberAsRead) {
    // Reading stops at the first character that is not a digit, so "12a" gives 12. Leading zeros,
    // blanks and a plus sign vanish when the number is written back.
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"12a", "12"}, {"012", "12"}, {" 7", "7"}, {"+9", "9"}};
    for (const auto &c : cases) {
        withDialog([&](ScriptedConverterDlg &dlg) {
            // The prompt's text turns up on standard error in these tests. The capture must be
            // ended before another begins, as GoogleTest allows one at a time.
            testing::internal::CaptureStderr();
            setText(dlg, IDC_FRAMERATE_EDIT, c.typed);
            const std::string messages = testing::internal::GetCapturedStderr();
            EXPECT_EQ(text(dlg, IDC_FRAMERATE_EDIT), c.shown) << c.typed;
            // Text that starts with a number is accepted without the prompt, even with a letter
            // after it.
            EXPECT_EQ(messages.find("整数を入力してください。"), std::string::npos) << c.typed;
        });
    }
}

TEST_F(ConverterDialog, EmptiedRateEditPromptsAndGetsItsLastValueBack) {
    withDialog([](ScriptedConverterDlg &dlg) {
        // Gives the edit a value to go back to, different from the 0 it starts with. It is set
        // before the capture, so the messages belong to the emptying alone.
        setText(dlg, IDC_FRAMERATE_EDIT, "20");
        testing::internal::CaptureStderr();
        setText(dlg, IDC_FRAMERATE_EDIT, "");
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("整数を入力してください。"), std::string::npos) << messages;
        EXPECT_EQ(text(dlg, IDC_FRAMERATE_EDIT), "20");
        EXPECT_EQ(dlg.m_nFrameRate, 20);
    });
}

// Modes 5 and 6 write their own sizes into the edits, mode 0 opens the edits for typing, and modes
// 3 and 7 leave the numbers alone and the edits disabled.
TEST_F(ConverterDialog, SizeModeChoiceEnablesTheEditsOrSetsThePhoneSizes) {
    const struct {
        int mode;
        const char *width;
        const char *height;
        BOOL enabled;
    } cases[] = {
        {5, "176", "144", FALSE}, {6, "128", "96", FALSE}, {0, "120", "90", TRUE},
        {3, "120", "90", FALSE},  {7, "120", "90", FALSE},
    };
    for (const auto &c : cases) {
        // Each run stores the size it ended with.
        settings.store("EXPORT_SIZE", "X", 120);
        settings.store("EXPORT_SIZE", "Y", 90);
        withDialog([&](ScriptedConverterDlg &dlg) {
            // CB_SETCURSEL changes the choice without telling the dialog, so the next line sends
            // the notification that a user's choice would cause.
            dlg.GetDlgItem(IDC_SIZE_MODE)->SendMessage(CB_SETCURSEL, c.mode);
            notify(dlg, IDC_SIZE_MODE, CBN_SELCHANGE);
            EXPECT_EQ(dlg.m_nSizeMode, c.mode);
            EXPECT_EQ(text(dlg, IDC_WIDTH_EDIT), c.width) << c.mode;
            EXPECT_EQ(text(dlg, IDC_HEIGHT_EDIT), c.height) << c.mode;
            EXPECT_EQ(dlg.GetDlgItem(IDC_WIDTH_EDIT)->IsWindowEnabled(), c.enabled) << c.mode;
            EXPECT_EQ(dlg.GetDlgItem(IDC_HEIGHT_EDIT)->IsWindowEnabled(), c.enabled) << c.mode;
        });
    }
}

TEST_F(ConverterDialog, StoredGivenSizeLeavesTheEditsDisabledUntilAChoice) {
    // Mode 0 is the one that enables the edits when chosen from the list. Loading it at start-up
    // does not, so the list shows it while both edits stay disabled.
    settings.store("EXPORT_SIZE", "SIZE_INDEX", 0);
    withDialog([](ScriptedConverterDlg &dlg) {
        EXPECT_EQ(dlg.GetDlgItem(IDC_SIZE_MODE)->SendMessage(CB_GETCURSEL), 0);
        EXPECT_FALSE(dlg.GetDlgItem(IDC_WIDTH_EDIT)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_HEIGHT_EDIT)->IsWindowEnabled());
    });
}

TEST_F(ConverterDialog, EachCheckBoxClickReopensTheExporterWithItsProgressProcedure) {
    withDialog([&](ScriptedConverterDlg &dlg) {
        // Drops the calls made at start-up, so the expected list begins with the closing of
        // exporter#1.
        platform.calls.clear();
        for (int state : {BST_CHECKED, BST_UNCHECKED}) {
            // The mark is set before the click is reported, because the handler reads the box to
            // fill m_bQuickTimeMovie.
            dlg.GetDlgItem(IDC_QUICKTIME_MOVIE)->SendMessage(BM_SETCHECK, state);
            notify(dlg, IDC_QUICKTIME_MOVIE, BN_CLICKED);
            EXPECT_EQ(dlg.m_bQuickTimeMovie, state == BST_CHECKED ? 1 : 0);
        }
    });
    // Each click makes three calls: close the old exporter, open another, give it the progress
    // procedure. The last two entries come from closing the dialog, which is why the list is
    // compared after the run.
    EXPECT_EQ(platform.calls,
              (Calls{"CloseComponent(exporter#1)", "OpenDefaultComponent('spit', 'VfW ')",
                     "MovieExportSetProgressProc(exporter#2, proc, 0)",
                     "CloseComponent(exporter#2)", "OpenDefaultComponent('spit', 'VfW ')",
                     "MovieExportSetProgressProc(exporter#3, proc, 0)",
                     "CloseComponent(exporter#3)", "ExitMovies()"}));
    // The call list shows only that some procedure was set; this checks which one, on the last
    // exporter opened.
    EXPECT_EQ(platform.progressProc("exporter#3"), &ExportProgressProc);
}

TEST_F(ConverterDialog, SetCheckBoxNamesTheOutputMovAndTheNewExporterWritesIt) {
    // A Rect lists top, left, bottom and right, so this movie is 176 wide and 144 high. It is
    // filed under the path that the command line names.
    platform.movies[kCommandLine] = Rect{0, 0, 144, 176};
    RunConverter(
        kCommandLine,
        [](ScriptedConverterDlg &dlg) {
            dlg.GetDlgItem(IDC_QUICKTIME_MOVIE)->SendMessage(BM_SETCHECK, BST_CHECKED);
            notify(dlg, IDC_QUICKTIME_MOVIE, BN_CLICKED);
            // Called directly, since the command posted at start-up is held.
            dlg.Convert();
        },
        kHold);
    // The click replaced exporter#1, so the export must go through exporter#2. The ending is added
    // to the full source name: a.3gp becomes a.3gp.mov.
    EXPECT_EQ(platform.callsNamed({"MovieExportToFile"}),
              (Calls{"MovieExportToFile(exporter#2, \"/clips/a.3gp.mov\", movie#2, all tracks, 0, "
                     "6000)"}));
    EXPECT_EQ(platform.appliedSettings.count("exporter#2"), 1u);
    // The default is 0, so the 1 shows that the check box's state was stored.
    EXPECT_EQ(settings.stored("CODEC", "3GPP"), 1);
}

TEST_F(ConverterDialog, ClickWhenNoExporterOpensLeavesItNull) {
    withDialog([&](ScriptedConverterDlg &dlg) {
        // Set only once the dialog is up, so start-up still gets its exporter and the click is the
        // first opening that fails.
        platform.exporterAvailable = false;
        notify(dlg, IDC_QUICKTIME_MOVIE, BN_CLICKED);
        EXPECT_EQ(g_exporter, nullptr);
        // Leaves only the calls made while closing. With no exporter held there must be no
        // CloseComponent among them.
        platform.calls.clear();
    });
    EXPECT_EQ(platform.calls, (Calls{"ExitMovies()"}));
}

TEST_F(ConverterDialog, MinimisedWindowErasesTheIconBackgroundWithItsPaintContext) {
    withDialog([](ScriptedConverterDlg &dlg) {
        dlg.OnPaint();
        EXPECT_TRUE(dlg.m_iconBackgroundErases.empty()) << "a shown dialog paints as dialogs do";
        dlg.ShowWindow(SW_MINIMIZE);
        ASSERT_TRUE(dlg.IsIconic());
        dlg.OnPaint();
        // Ends the script when nothing was recorded, since front() on an empty vector is
        // undefined.
        ASSERT_EQ(dlg.m_iconBackgroundErases.size(), 1u);
        EXPECT_NE(dlg.m_iconBackgroundErases.front(), 0u) << "the paint device context";
    });
}

TEST_F(ConverterDialog, CommandLinePostsTheConvertCommandOnce) {
    // No real count is negative, so a -1 left at the end means that the callback reading the count
    // did not run.
    int requests = -1;
    RunConverter(
        kCommandLine, [](ScriptedConverterDlg &dlg) { dlg.EndDialog(IDCANCEL); }, kHold,
        [&](ScriptedConverterDlg &dlg) { requests = dlg.m_nConvertRequests; });
    EXPECT_EQ(requests, 1);
}

TEST_F(ConverterDialog, SystemMenuEndsWithTheAboutItem) {
    withDialog([](ScriptedConverterDlg &dlg) {
        CMenu *menu = dlg.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = static_cast<int>(menu->GetMenuItemCount());
        // The two positions read below, count - 2 and count - 1, exist only when there are at
        // least two items.
        ASSERT_GE(count, 2);
        EXPECT_TRUE(menu->GetMenuState(count - 2, MF_BYPOSITION) & MF_SEPARATOR);
        EXPECT_EQ(menu->GetMenuItemID(count - 1), static_cast<UINT>(IDM_ABOUTBOX));
        CString item;
        menu->GetMenuString(count - 1, item, MF_BYPOSITION);
        EXPECT_STREQ(item, "VELTRANO のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    });
}

// The titles of the shown windows other than the main dialog, looked up when the queue next runs:
// a step queued before `command` runs inside the About box's modal loop when the command opens
// one, and in the main dialog's loop afterwards when it opens none. A shown box is closed with
// Esc, as a user would close it.
std::vector<std::string> windowsShownBy(UINT command) {
    std::vector<std::string> titles;
    // Declared outside the run because the queued steps write to it and titles by reference after
    // the script itself has returned.
    bool ownerDisabled = false;
    RunConverter(
        kCommandLine,
        [&](ScriptedConverterDlg &dlg) {
            dlg.Later([&] {
                ownerDisabled = !dlg.IsWindowEnabled();
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    const std::string title = widget->windowTitle().toStdString();
                    // Hidden top-level widgets and the main dialog itself do not count as shown by
                    // the command.
                    if (!widget->isVisible() || title == kMainTitle)
                        continue;
                    // Noted before Esc is sent, as the box closes on it.
                    titles.push_back(title);
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(widget, &press);
                    QCoreApplication::sendEvent(widget, &release);
                }
            });
            dlg.OnSysCommand(command, 0);
            // Queued, not called at once: when the command opens no box, the step that looks for
            // windows has not run yet and must come before the close.
            dlg.Later([&] { dlg.EndDialog(IDCANCEL); });
        },
        kHold);
    // Checks both directions: a box must disable the main dialog, and without a box the dialog
    // must stay enabled.
    EXPECT_EQ(ownerDisabled, !titles.empty()) << "the main dialog is disabled under the box";
    return titles;
}

TEST_F(ConverterDialog, AboutCommandWithAnyLowBitsOpensTheAboutBox) {
    // The system keeps the low four bits of a system command for its own use, so all sixteen
    // values, 0x0010 to 0x001F, must count as the same command.
    for (UINT command = 0x0010; command <= 0x001F; ++command)
        EXPECT_EQ(windowsShownBy(command), std::vector<std::string>{"VELTRANOのバージョン情報"})
            << std::hex << command;
}

TEST_F(ConverterDialog, NextCommandGoesToTheDefaultProcessing) {
    // 0x0020 is the first value past those sixteen, so this pins the upper end of the range.
    EXPECT_TRUE(windowsShownBy(0x0020).empty());
}

} // namespace
