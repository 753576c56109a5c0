// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConverterExporter.h"

#include "app/ConverterDlg.h"
#include "app/ConverterRules.h"

ComponentInstance g_exporter = nullptr;
CConverterDlg *g_pConverterDlg = nullptr;

void OpenExporter() {
    g_exporter = OpenDefaultComponent(kQuickTimeComponentType_MovieExport, kQTFileTypeAVI);
    if (g_exporter != nullptr)
        MovieExportSetProgressProc(g_exporter, ExportProgressProc, 0);
}

int ProgressPosition(Fixed percentDone) {
    return ProgressPositionFromFraction(Fix2X(percentDone));
}

namespace {

// Esc and the close box cannot end the dialog while the export keeps its one thread busy: their
// request waits in the queue. Finding one there means the person wants the conversion stopped.
bool CancelRequested(HWND dialog) {
    MSG msg;
    if (dialog == nullptr)
        return false;
    if (PeekMessage(&msg, dialog, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
        LOWORD(msg.wParam) == IDCANCEL)
        return true;
    return PeekMessage(&msg, dialog, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) &&
           (msg.wParam & 0xFFF0) == SC_CLOSE;
}

} // namespace

OSErr ExportProgressProc(Movie, short message, short, Fixed percentDone, long) {
    if (g_pConverterDlg == nullptr)
        return noErr;
    if (message != movieProgressClose && CancelRequested(g_pConverterDlg->GetSafeHwnd()))
        return userCanceledErr;
    if (message == movieProgressUpdatePercent) {
        g_pConverterDlg->m_progress.SendMessage(
            PBM_SETPOS, static_cast<WPARAM>(ProgressPosition(percentDone)), 0);
    } else if (message == movieProgressClose) {
        g_pConverterDlg->PostMessage(WM_CLOSE, 0, 0);
    }
    return noErr;
}
