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

OSErr ExportProgressProc(Movie, short message, short, Fixed percentDone, long) {
    if (g_pConverterDlg == nullptr)
        return noErr;
    if (message == movieProgressUpdatePercent) {
        g_pConverterDlg->m_progress.SendMessage(
            PBM_SETPOS, static_cast<WPARAM>(ProgressPosition(percentDone)), 0);
    } else if (message == movieProgressClose) {
        g_pConverterDlg->PostMessage(WM_CLOSE, 0, 0);
    }
    return noErr;
}
