// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The convert command: settle the source, probe its picture size, tell the exporter the output
// size, run the export job, end the dialog. Every failure on the way is silent and still ends it.
#include "app/ConverterDlg.h"
#include "app/ConverterExporter.h"
#include "app/ConverterRules.h"
#include "app/ExportSize.h"
#include "app/MovieFiles.h"
#include "app/RunOutcome.h"

namespace {

constexpr char kOpenFilter[] = "3GPPファイル(*.3gp)|*.3gp|MPEG4ファイル(*.mp4)|*.mp4|"
                               "3GPP2ファイル(*.3g2)|*.3g2|EZムービーAMCファイル(*.amc)|*.amc|"
                               "All Files (*.*)|*.*||";

} // namespace

OSErr CConverterDlg::SetExportSize(ComponentInstance exporter, Fixed height, Fixed width) {
    return WriteExportSize(exporter, height, width);
}

std::vector<RunOutcome> g_droppedOutcomes;

void CConverterDlg::OnOK() {
    UpdateData(TRUE);
    const LPCTSTR commandLine = AfxGetApp()->m_lpCmdLine;
    // Only the command line is quoted, by the framework; chosen and dropped names are exact.
    if (commandLine != nullptr && *commandLine != '\0')
        ConvertSource(CString(StripPathQuotes(commandLine)));
    else
        ConvertChosenSource(ChooseSource());
    CDialog::OnOK();
}

// Each file converts as if chosen in the Open dialog, one after another in this window. The
// platform's record is started afresh for each, so every file keeps its own outcome.
void CConverterDlg::ConvertDroppedFiles(const std::vector<CString> &sources) {
    UpdateData(TRUE);
    for (const CString &source : sources) {
        veltrano::platform::resetMovieReport();
        ConvertChosenSource(source);
        g_droppedOutcomes.push_back(DescribeRunOutcome(veltrano::platform::currentMovieReport()));
        // A signal, or the person's cancel, stops the whole batch, as it stops one conversion.
        if (g_droppedOutcomes.back().result == FileResult::Stopped)
            break;
    }
    CDialog::OnOK();
}

void CConverterDlg::ConvertChosenSource(const CString &chosen) {
    if (!chosen.IsEmpty())
        ConvertSource(chosen);
}

// A file chosen in the Open dialog; empty when it was cancelled.
CString CConverterDlg::ChooseSource() {
    CFileDialog dialog(TRUE, "*.mov", "", OFN_HIDEREADONLY, kOpenFilter, this);
    dialog.m_ofn.lpstrInitialDir = "";
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

void CConverterDlg::ConvertSource(const CString &source) {
    m_btnOpen.EnableWindow(FALSE);
    DragAcceptFiles(FALSE); // one conversion at a time

    const Movie probe = OpenMovieAt(source);
    // A stored size no picture can have is refused by its own number before it becomes a fixed
    // value, which would show the nearest one it holds.
    const std::string sizeProblem = StoredSizeProblem(m_nSizeMode, m_nWidth, m_nHeight);
    if (probe != nullptr && !sizeProblem.empty()) {
        veltrano::platform::reportMovieFailure(static_cast<LPCTSTR>(source), paramErr, sizeProblem);
        DisposeMovie(probe);
        return;
    }
    if (probe != nullptr) {
        Rect box{};
        GetMovieBox(probe, &box);
        const int sourceWidth = box.right - box.left;
        const int sourceHeight = box.bottom - box.top;
        const ExportSize size =
            ComputeExportSize(m_nSizeMode, sourceWidth, sourceHeight, m_nWidth, m_nHeight);
        const Fixed height = X2Fix(size.height);
        const Fixed width = X2Fix(size.width);
        SetExportSize(g_exporter, height, width);
    }

    // The job opens the source again by itself, so it runs even when the probe failed; the probe
    // stays open until the job has returned.
    if (g_exporter != nullptr)
        RunExportJob(source);
    if (probe != nullptr)
        DisposeMovie(probe);
}
