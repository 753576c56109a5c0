// The export job: the whole source movie, freshly opened, exported to the output file while the
// progress procedure moves the bar.
#include <vector>

#include "app/ConverterDlg.h"
#include "app/ConverterExporter.h"
#include "app/ConverterRules.h"
#include "app/PathBuffer.h"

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
    std::vector<char> outputPath = MakePathBuffer(output);
    FSSpec outputSpec{};
    NativePathNameToFSSpec(outputPath.data(), &outputSpec, 0);

    const CString sourceCopy = source;
    std::vector<char> sourcePath = MakePathBuffer(sourceCopy);
    FSSpec sourceSpec{};
    NativePathNameToFSSpec(sourcePath.data(), &sourceSpec, 0);
    short fileRef = 0;
    const bool fileOpened = OpenMovieFile(&sourceSpec, &fileRef, fsRdPerm) == noErr;
    Movie movie = nullptr;
    if (fileOpened) {
        NewMovieFromFile(&movie, fileRef, nullptr, nullptr, newMovieActive, nullptr);
        CloseMovieFile(fileRef);
    }

    m_progress.SendMessage(PBM_SETPOS, kStartPosition, 0);
    if (movie != nullptr)
        ExportWholeMovie(movie, &outputSpec);
}
