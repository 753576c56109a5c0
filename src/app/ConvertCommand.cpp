// The convert command: settle the source, probe its picture size, tell the exporter the output
// size, run the export job, end the dialog. Every failure on the way is silent and still ends it.
#include "app/ConverterDlg.h"
#include "app/ConverterExporter.h"
#include "app/ConverterRules.h"
#include "app/ExportSize.h"
#include "app/MovieFiles.h"

namespace {

constexpr char kOpenFilter[] = "3GPPファイル(*.3gp)|*.3gp|MPEG4ファイル(*.mp4)|*.mp4|"
                               "3GPP2ファイル(*.3g2)|*.3g2|EZムービーAMCファイル(*.amc)|*.amc|"
                               "All Files (*.*)|*.*||";

} // namespace

OSErr CConverterDlg::SetExportSize(ComponentInstance exporter, Fixed height, Fixed width) {
    return WriteExportSize(exporter, height, width);
}

void CConverterDlg::OnOK() {
    UpdateData(TRUE);
    const CString chosen = ChooseSource();
    if (!chosen.IsEmpty())
        ConvertSource(CString(StripPathQuotes(static_cast<LPCTSTR>(chosen))));
    CDialog::OnOK();
}

// The command line, or else a file chosen in the Open dialog; empty when it was cancelled.
CString CConverterDlg::ChooseSource() {
    const LPCTSTR commandLine = AfxGetApp()->m_lpCmdLine;
    if (commandLine != nullptr && *commandLine != '\0')
        return CString(commandLine);
    CFileDialog dialog(TRUE, "*.mov", "", OFN_HIDEREADONLY, kOpenFilter, this);
    dialog.m_ofn.lpstrInitialDir = "";
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

void CConverterDlg::ConvertSource(const CString &source) {
    m_btnOpen.EnableWindow(FALSE);

    const Movie probe = OpenMovieAt(source);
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
