// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The export job: the whole source movie, freshly opened, exported to the output file while the
// progress procedure moves the bar.
#include "app/ConverterDlg.h"
#include "app/ConverterExporter.h"
#include "app/ConverterRules.h"
#include "app/MovieFiles.h"

namespace {

constexpr int kStartPosition = 5;

} // namespace

void ExportWholeMovie(Movie movie, const FSSpec *output) {
    const TimeValue duration = GetMovieDuration(movie);
    MovieExportToFile(g_exporter, output, movie, nullptr, 0, duration);
    DisposeMovie(movie);
}

void CConverterDlg::RunExportJob(const CString &source) {
    UpdateData(TRUE);
    const CString output(MakeOutputPath(static_cast<LPCTSTR>(source), m_bQuickTimeMovie));
    const FSSpec outputSpec = MakeFileSpec(output);
    const Movie movie = OpenMovieAt(source);
    m_progress.SendMessage(PBM_SETPOS, kStartPosition, 0);
    if (movie != nullptr)
        ExportWholeMovie(movie, &outputSpec);
}
