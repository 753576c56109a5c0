// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/MovieExportCheck.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/ExportSize.h"
#include "platform/MovieReport.h"
#include "platform/QuickTime.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace veltrano::fuzz {
namespace {

using Violations = std::vector<std::string>;

// Writes the input to a source file, opens it as a movie and, if that works, exports it to an AVI
// beside it, checking what was returned, reported and left on disk. The report is cleared before
// opening, and an older output is put in place before exporting, so results can be told from
// leftovers. The folder and the exporter are shared by the whole process, so inputs have to run
// one after another, and the output is removed at the end of each.
constexpr char kSourceName[] = "source.3gp";
constexpr char kOutputName[] = "source.3gp.AVI";
constexpr std::string_view kOlderOutput = "an older output that a failed export must keep";
// Small pictures keep each input cheap; the scaler still sees every source size.
constexpr double kExportWidth = 64;
constexpr double kExportHeight = 48;

const test::ScratchFolder &scratch() {
    static const test::ScratchFolder folder(test::ScratchFolder::Place::Memory);
    return folder;
}

// The platform, started once per process as the program starts it, and one exporter.
ComponentInstance exporter() {
    // Runs on the first call only. A null instance is kept as well, so every later export attempt
    // reports the missing exporter again.
    static const ComponentInstance instance = [] {
        InitializeQTML(0);
        EnterMovies();
        return OpenDefaultComponent(kQuickTimeComponentType_MovieExport, kQTFileTypeAVI);
    }();
    return instance;
}

// What the progress procedure saw during one export.
struct ProgressLog {
    // Taken when the log is created, which makes the exporting thread the one that callbacks are
    // compared with.
    std::thread::id thread = std::this_thread::get_id();
    std::vector<short> messages;
    std::vector<double> fractions; // of the progress messages
    bool otherThread = false;
};

OSErr recordProgress(Movie, short message, short, Fixed percentDone, long refcon) {
    // The refcon carries the log's address, so the log has to outlive the export.
    auto &log = *reinterpret_cast<ProgressLog *>(refcon);
    log.otherThread |= std::this_thread::get_id() != log.thread;
    log.messages.push_back(message);
    if (message == movieProgressUpdatePercent)
        log.fractions.push_back(Fix2X(percentDone));
    return noErr;
}

Movie openMovie(FSSpec &source) {
    short refNum = 0;
    if (OpenMovieFile(&source, &refNum, fsRdPerm) != noErr)
        return nullptr;
    // Starts null, so a load that sets no movie is answered as a file that did not open. The file
    // is closed either way.
    Movie movie = nullptr;
    NewMovieFromFile(&movie, refNum, nullptr, nullptr, newMovieActive, nullptr);
    CloseMovieFile(refNum);
    return movie;
}

void checkMovieShape(Movie movie, Violations &out) {
    Rect box{};
    GetMovieBox(movie, &box);
    // Sides of zero pass, so a movie without a picture is accepted.
    if (box.top != 0 || box.left != 0 || box.bottom < 0 || box.right < 0)
        out.push_back("the movie box does not start at 0,0 with non-negative sides");
    if (GetMovieDuration(movie) < 0)
        out.push_back("the movie has a negative duration");
}

void checkProgress(const ProgressLog &log, OSErr result, Violations &out) {
    if (log.otherThread)
        out.push_back("the progress procedure ran on another thread");
    // Checked for failed exports too. Repeated fractions are allowed, and an empty list passes
    // here.
    if (!std::is_sorted(log.fractions.begin(), log.fractions.end()) ||
        std::any_of(log.fractions.begin(), log.fractions.end(),
                    [](double f) { return f < 0.0 || f > 1.0; }))
        out.push_back("progress fractions are not non-decreasing within 0..1");
    if (result != noErr)
        return;
    // The size test comes first because the range between the first and last message needs both to
    // exist. Open, percent 0.0, percent 1.0, close passes; open followed directly by close does
    // not.
    const bool framed = log.messages.size() >= 3 && log.messages.front() == movieProgressOpen &&
                        log.messages.back() == movieProgressClose &&
                        std::all_of(log.messages.begin() + 1, log.messages.end() - 1,
                                    [](short m) { return m == movieProgressUpdatePercent; });
    if (!framed || log.fractions.empty() || log.fractions.back() != 1.0)
        out.push_back("a finished export did not report 0, progress up to 1.0, then 2");
}

// Every failure leaves a reason for the user's one line on stderr.
void checkReport(OSErr result, Violations &out) {
    // checkMovieExport clears this report before opening, so a reason found here belongs to the
    // current input.
    const platform::MovieReport report = platform::currentMovieReport();
    if (result == noErr && !report.exportWritten)
        out.push_back("a successful export was not recorded as written");
    if (result != noErr && report.failureReason.empty())
        out.push_back("a failed export left no reason");
}

void checkOutput(OSErr result, Violations &out) {
    const auto output = test::readBytes(scratch().file(kOutputName));
    if (result == noErr) {
        // Twelve bytes cover the RIFF header: "RIFF" at 0, a size at 4 and "AVI " at 8.
        if (!output || output->size() < 12 || output->compare(0, 4, "RIFF") != 0 ||
            output->compare(8, 4, "AVI ") != 0)
            out.push_back("a successful export left no RIFF AVI file");
    } else if (output != kOlderOutput) {
        // A missing file differs from the older output too, so deleting it is also reported.
        out.push_back("a failed export changed the older output file");
    }
    // Both names are expected even after a failure, because the older output was there before the
    // export began.
    if (scratch().entries() != std::vector<std::string>{kSourceName, kOutputName})
        out.push_back("the export left other files in the folder");
}

bool exportStart(Movie movie, Violations &out) {
    ComponentInstance ci = exporter();
    if (ci == nullptr) {
        out.push_back("no AVI exporter");
        return false;
    }
    // Its text does not begin with "RIFF", so an export that claims success without replacing it
    // is caught by checkOutput.
    test::writeBytes(scratch().file(kOutputName), kOlderOutput);
    if (WriteExportSize(ci, X2Fix(kExportHeight), X2Fix(kExportWidth)) != noErr)
        out.push_back("the exporter refused a small even picture size");
    ProgressLog log;
    // Set again for every export, since the exporter is shared but the log lives only for this
    // call.
    MovieExportSetProgressProc(ci, recordProgress, reinterpret_cast<long>(&log));
    std::string path = scratch().file(kOutputName);
    // The call takes a writable buffer, so the path is padded with NULs to at least 1024 bytes; a
    // path of 1500 bytes gets 1501, keeping room for its terminator.
    path.resize(std::max<std::size_t>(path.size() + 1, 1024));
    FSSpec output{};
    NativePathNameToFSSpec(path.data(), &output, 0);
    // The limit keeps a long movie, or one that merely claims a huge duration, from being exported
    // to its end for each input.
    const TimeValue duration = std::min<TimeValue>(GetMovieDuration(movie), kExportedMilliseconds);
    const auto result =
        static_cast<OSErr>(MovieExportToFile(ci, &output, movie, nullptr, 0, duration));
    checkProgress(log, result, out);
    checkReport(result, out);
    checkOutput(result, out);
    return result == noErr;
}

} // namespace

MovieExportOutcome checkMovieExport(std::string_view bytes) {
    MovieExportOutcome outcome;
    Violations &violations = outcome.violations;
    test::writeBytes(scratch().file(kSourceName), bytes);
    std::string path = scratch().file(kSourceName);
    path.resize(std::max<std::size_t>(path.size() + 1, 1024));
    FSSpec source{};
    if (NativePathNameToFSSpec(path.data(), &source, 0) != noErr) {
        violations.push_back("no file reference for an existing file");
        return outcome;
    }
    // Must come before opening: the checks for a failure reason would otherwise accept one left by
    // an earlier input.
    platform::resetMovieReport();
    if (Movie movie = openMovie(source)) {
        outcome.opened = true;
        checkMovieShape(movie, violations);
        outcome.exported = exportStart(movie, violations);
        DisposeMovie(movie);
    } else {
        if (platform::currentMovieReport().failureReason.empty())
            violations.push_back("a file that could not be opened left no reason");
        // Relies on the previous input's output having been removed, so that only the source is in
        // the folder.
        if (scratch().entries() != std::vector<std::string>{kSourceName})
            violations.push_back("opening a file that is no movie left files in the folder");
    }
    // Clears the folder for the next input. When no movie opened there is nothing to remove, and
    // the result is ignored.
    std::remove(scratch().file(kOutputName).c_str());
    return outcome;
}

} // namespace veltrano::fuzz
