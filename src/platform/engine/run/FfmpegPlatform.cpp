// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/run/FfmpegPlatform.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomContainer.h"
#include "platform/FixedPoint.h"
#include "platform/MovieReport.h"
#include "platform/engine/run/ExportJob.h"
#include "platform/engine/run/Exporter.h"
#include "platform/engine/run/Interruption.h"
#include "platform/engine/run/LibraryCheck.h"
#include "platform/engine/source/MovieRecord.h"

namespace veltrano::platform::engine {
namespace {

// Answers the movie toolbox's calls with FFmpeg: it opens files, probes them into movie records,
// and exports a movie to AVI through an exporter component. A file is opened first, a movie is
// made from its reference number, and the export then takes that movie together with the settings
// and progress procedure stored in the exporter. The movies and exporters handed out are raw
// pointers entered in m_movies and m_exporters, from which they are removed when closed. The
// demuxer that probed a movie stays with it where possible, so that the export can read on through
// it.
OSErr fail(const std::string &path, const EngineError &error) {
    // An error that names its own file is reported under that name; `path` is the fallback.
    reportMovieFailure(error.path.empty() ? path : error.path, error.code, error.reason);
    return error.code;
}

OSErr fail(const std::string &path, OSErr code, const std::string &reason) {
    return fail(path, engineError(code, reason));
}

// A file reference that NativePathNameToFSSpec could not make (an empty path, one too long)
// names no file; why, naming the path, was recorded when it failed and is kept.
OSErr unmadeReference() {
    if (currentMovieReport().failureReason.empty()) {
        reportMovieFailure("", bdNamErr, "the file reference names no file");
    }
    return bdNamErr;
}

// The size in bytes, or -1 when fstat fails.
long long fileSize(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// A recording still being written converts as far as its index went when it was opened; that is
// not all of it, which a person must hear.
void warnOfChangedSize(const MovieRecord &movie) {
    // Asked of the movie's own descriptor, so a different file since put at the same path is not
    // measured. A size of -1, then or now, is unknown and gives no warning.
    const long long now = fileSize(movie.fd);
    if (movie.size >= 0 && now >= 0 && now != movie.size) {
        reportMovieWarning(movie.path, "the movie file changed during the conversion (" +
                                           std::to_string(movie.size) + " bytes when opened, " +
                                           std::to_string(now) +
                                           " at the end): it may still be being recorded, and "
                                           "only what it held when opened is converted");
    }
}

// A Rect's sides are shorts: a width of 40000 becomes 32767 here, where a plain cast would wrap it
// to -25536.
short clampToShort(int value) {
    return static_cast<short>(std::clamp(value, -32768, 32767));
}

} // namespace

FfmpegPlatform::FfmpegPlatform() {
    // Every failure is reported with its reason through MovieReport and the OSErr; the
    // libraries' own log lines would only repeat or confuse it.
    av_log_set_level(AV_LOG_QUIET);
}

// Frees the movies and exporters that the caller never disposed of or closed. Each movie record
// owns its descriptor, so that is closed along with it.
FfmpegPlatform::~FfmpegPlatform() {
    for (Movie movie : m_movies) {
        ::close(movie->fd);
        delete movie;
    }
    for (ComponentInstance exporter : m_exporters) {
        delete exporter;
    }
}

// ---- Start-up ------------------------------------------------------------------------------

OSErr FfmpegPlatform::initializeQTML(long) {
    // Checked at start-up, so that an unsuitable library is reported by name before any movie is
    // opened. An empty string means nothing is missing.
    const std::string missing = missingLibraryPart();
    if (!missing.empty()) {
        return fail("", qtmlUnavailableErr,
                    "the movie libraries lack " + missing + ", which the converter needs");
    }
    return noErr;
}

OSErr FfmpegPlatform::gestalt(OSType selector, long *response) {
    if (response == nullptr) {
        return paramErr;
    }
    // For any other selector `response` is left untouched.
    if (selector != gestaltQuickTime) {
        return gestaltUndefSelectorErr;
    }
    *response = kEngineVersion;
    return noErr;
}

// Nothing to prepare here or to undo in exitMovies: records are made when a movie or exporter is
// opened, and freed by their own calls or by the destructor.
OSErr FfmpegPlatform::enterMovies() {
    return noErr;
}

void FfmpegPlatform::exitMovies() {}

// ---- Components ----------------------------------------------------------------------------

ComponentInstance FfmpegPlatform::openDefaultComponent(OSType type, OSType subType) {
    if (type != kQuickTimeComponentType_MovieExport || subType != kQTFileTypeAVI) {
        return nullptr;
    }
    // Running out of memory gives the caller a null instance, not an exception. A new record has
    // size 0 by 0, so without settings the export takes the source's display size.
    auto *exporter = new (std::nothrow) ComponentRecord;
    if (exporter != nullptr) {
        m_exporters.insert(exporter);
    }
    return exporter;
}

OSErr FfmpegPlatform::closeComponent(ComponentInstance ci) {
    if (!isExporter(ci)) {
        return paramErr;
    }
    // Removed from the set before it is freed; a pointer left there would be deleted again by the
    // destructor.
    m_exporters.erase(ci);
    delete ci;
    return noErr;
}

// ---- Movies --------------------------------------------------------------------------------

OSErr FfmpegPlatform::nativePathNameToFSSpec(char *inName, FSSpec *outFile, long) {
    if (inName == nullptr || outFile == nullptr) {
        return paramErr;
    }
    // Comes before makeFileSpec, so it also happens for a name that cannot be made into a file
    // reference.
    reportFileNamed(inName);
    const EngineError error = makeFileSpec(inName, *outFile);
    return error.failed() ? fail(inName, error) : OSErr{noErr};
}

OSErr FfmpegPlatform::openMovieFile(const FSSpec *fileSpec, short *resRefNum, SInt8) {
    if (fileSpec == nullptr || resRefNum == nullptr) {
        return paramErr;
    }
    // An empty path marks a reference that nativePathNameToFSSpec could not make.
    if (fileSpec->path[0] == '\0') {
        return unmadeReference();
    }
    const EngineError error = m_files.open(fileSpec->path, *resRefNum);
    return error.failed() ? fail(fileSpec->path, error) : OSErr{noErr};
}

// Makes a movie record from an open file, reusing a demuxer still held for that file if there is
// one. `theMovie` stays null on every failure past the first check, and the record is created only
// after probing and duplicating the descriptor have both succeeded.
OSErr FfmpegPlatform::newMovieFromFile(Movie *theMovie, short resRefNum, short *, unsigned char *,
                                       short, Boolean *dataRefWasChanged) {
    if (theMovie == nullptr) {
        return paramErr;
    }
    *theMovie = nullptr;
    if (dataRefWasChanged != nullptr) {
        *dataRefWasChanged = 0;
    }
    const int fd = m_files.descriptor(resRefNum);
    if (fd < 0) {
        return paramErr;
    }
    const std::string path = m_files.path(resRefNum);
    EngineError error;
    std::unique_ptr<Demuxer> demuxer = takeProbe(fd, path);
    if (!demuxer) {
        demuxer = Demuxer::open(fd, path, error);
    }
    MovieInfo info;
    // Only Demuxer::open can have set the error by now; a demuxer taken over leaves it clear, so
    // both kinds are probed here.
    if (!error.failed()) {
        error = probeMovie(*demuxer, info);
    }
    if (error.failed()) {
        return fail(path, error);
    }
    // The movie gets a descriptor of its own, so it stays readable after closeMovieFile closes the
    // one behind resRefNum. Close-on-exec keeps it from programs this process starts.
    const int movieFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (movieFd < 0) {
        return fail(path, ioErr, "cannot keep the movie file open");
    }
    *theMovie = new MovieRecord{path, movieFd, info, fileSize(movieFd), nullptr};
    // One probe is held at a time, by the newest movie.
    for (Movie movie : m_movies) {
        movie->probed.reset();
    }
    m_movies.insert(*theMovie);
    // The probe is kept only if it reads this very file and can hold a descriptor of its own, as
    // the caller may close `fd` next. Otherwise it is freed on return and the export opens the
    // file anew.
    if (demuxer->reads(movieFd, path) && demuxer->keepOwnDescriptor()) {
        (*theMovie)->probed = std::move(demuxer);
    }
    return noErr;
}

// Moves the demuxer out of the movie that held it, so that movie's own export will open its file
// again. Null when no held demuxer reads this file.
std::unique_ptr<Demuxer> FfmpegPlatform::takeProbe(int fd, const std::string &path) {
    for (Movie movie : m_movies) {
        if (movie->probed && movie->probed->reads(fd, path)) {
            return std::move(movie->probed);
        }
    }
    return nullptr;
}

// Movies made from this reference keep working, since each has its own duplicate of the
// descriptor.
OSErr FfmpegPlatform::closeMovieFile(short resRefNum) {
    return m_files.close(resRefNum).code;
}

void FfmpegPlatform::getMovieBox(Movie theMovie, Rect *boxRect) {
    if (boxRect == nullptr) {
        return;
    }
    *boxRect = Rect{0, 0, 0, 0};
    // An unknown movie, or one with sound only, keeps the empty box set above.
    if (isMovie(theMovie) && theMovie->info.videoStream >= 0) {
        boxRect->bottom = clampToShort(theMovie->info.displayHeight);
        boxRect->right = clampToShort(theMovie->info.displayWidth);
    }
}

TimeValue FfmpegPlatform::getMovieDuration(Movie theMovie) {
    if (!isMovie(theMovie)) {
        return 0;
    }
    // Rounded to the nearest movie time unit, so the result can lie slightly past the real end;
    // exportRange cuts a requested duration back to what the movie has.
    const std::int64_t duration =
        av_rescale(theMovie->info.duration, kMovieTimeScale, AV_TIME_BASE);
    // A longer movie reports the largest 32-bit value instead of wrapping round to a negative one.
    return static_cast<TimeValue>(std::min<std::int64_t>(duration, 0x7FFFFFFF));
}

void FfmpegPlatform::disposeMovie(Movie theMovie) {
    if (!isMovie(theMovie)) {
        return;
    }
    // Erased first, as in closeComponent, so the set never holds a freed record. A probe still
    // held goes with the record.
    m_movies.erase(theMovie);
    ::close(theMovie->fd);
    delete theMovie;
}

// ---- The AVI exporter ----------------------------------------------------------------------

ComponentResult FfmpegPlatform::movieExportSetProgressProc(ComponentInstance ci,
                                                           MovieProgressUPP proc, long refcon) {
    if (!isExporter(ci)) {
        return paramErr;
    }
    // Read when an export starts; the refcon is stored with the procedure and passed on beside it.
    ci->progressProc = proc;
    ci->progressRefcon = refcon;
    return noErr;
}

ComponentResult FfmpegPlatform::movieExportGetSettingsAsAtomContainer(ComponentInstance ci,
                                                                      QTAtomContainer *settings) {
    if (settings == nullptr) {
        return paramErr;
    }
    *settings = nullptr;
    if (!isExporter(ci)) {
        return paramErr;
    }
    *settings = new (std::nothrow) QTAtomContainerRecord;
    if (*settings == nullptr) {
        return memFullErr;
    }
    // After a refused size this still writes the last one accepted, because a failed read leaves
    // ci->size alone.
    writeExportSettings(ci->size, (*settings)->atoms);
    return noErr;
}

ComponentResult FfmpegPlatform::movieExportSetSettingsFromAtomContainer(ComponentInstance ci,
                                                                        QTAtomContainer settings) {
    if (!isExporter(ci) || settings == nullptr) {
        return paramErr;
    }
    // Stored on success too, which clears an earlier refusal. A failure is kept so that
    // movieExportToFile fails even when the caller ignores the code returned here.
    ci->settingsError = readExportSettings(settings->atoms, ci->size);
    return ci->settingsError.code;
}

ComponentResult FfmpegPlatform::movieExportToFile(ComponentInstance ci, const FSSpec *theFile,
                                                  Movie theMovie, Track onlyThisTrack,
                                                  TimeValue startTime, TimeValue duration) {
    // Only whole movies are exported, so a single track is refused. A duration of 0 passes this
    // check but leaves exportMovie an empty range, which it answers with cannotExportErr.
    if (!isExporter(ci) || theFile == nullptr || !isMovie(theMovie) || onlyThisTrack != nullptr ||
        startTime < 0 || duration < 0) {
        return paramErr;
    }
    if (ci->settingsError.failed()) {
        return fail(theFile->path, ci->settingsError);
    }
    if (theFile->path[0] == '\0') {
        return unmadeReference();
    }
    // The request refers to the movie record without copying it, so the movie must not be disposed
    // of before exportMovie returns. Times go from movie units to AV_TIME_BASE units.
    const ExportRequest request{*theMovie,
                                theMovie,
                                theFile->path,
                                ci->size,
                                ProgressTarget{ci->progressProc, ci->progressRefcon},
                                av_rescale(startTime, AV_TIME_BASE, kMovieTimeScale),
                                av_rescale(duration, AV_TIME_BASE, kMovieTimeScale)};
    EngineError error;
    {
        const InterruptionScope interruption;
        // Callers of this interface expect an error code, so exceptions end here. If a thread
        // cannot be started, ExportRun::run first stops and joins those already running, then
        // rethrows.
        try {
            // The probe is given away: a second export of the same movie finds none and opens the
            // file itself.
            error = exportMovie(request, std::move(theMovie->probed));
        } catch (const std::bad_alloc &) {
            error = engineError(memFullErr, "out of memory during the export");
        } catch (const std::system_error &failure) {
            // std::thread's way of saying that no thread could be started (a process limit).
            error = engineError(memFullErr, std::string("cannot start a thread for the export: ") +
                                                failure.code().message());
        }
    }
    // The progress procedure's cancelling gives the same code as a signal; only a signal is also
    // reported as an interruption. Both then go on to fail() below.
    if (error.code == userCanceledErr && interruptingSignal() != 0) {
        reportInterruption(interruptingSignal());
    }
    if (error.failed()) {
        return fail(theFile->path, error);
    }
    // Reached only once the output is complete; a changed size adds a warning and the export still
    // succeeds.
    warnOfChangedSize(*theMovie);
    reportExportWritten(theFile->path);
    return noErr;
}

} // namespace veltrano::platform::engine
