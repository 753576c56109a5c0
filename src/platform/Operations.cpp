// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of QuickTime.h: the plain data ones done here, the others forwarded to the
// installed platform.
#include "platform/AtomContainer.h"
#include "platform/FixedPoint.h"
#include "platform/MoviePlatform.h"
#include "platform/QuickTime.h"
#include "platform/engine/run/FfmpegPlatform.h"

namespace veltrano::platform {
namespace {

// Looks up the current platform afresh on each forwarded call and passes arguments and result
// through unchanged. The lookup rests on one process-wide pointer, where null stands for the
// FFmpeg engine. Since nothing is cached between calls, a newly installed platform takes effect
// with the next operation, and handles obtained from the previous one would then reach the new
// one. Fixed-point and atom calls skip the lookup and behave the same whichever platform is
// installed.
MoviePlatform *&installedPlatform() {
    static MoviePlatform *platform = nullptr;
    return platform;
}

// Built on the first call and kept for the rest of the process, so references to it stay valid
// across later installs.
MoviePlatform &defaultPlatform() {
    static engine::FfmpegPlatform engine;
    return engine;
}

} // namespace

// The result is never null: with nothing installed it is the engine's address. Passing it back
// later restores the earlier state. The installed object must outlive its time here, as only its
// address is kept.
MoviePlatform *installMoviePlatform(MoviePlatform *platform) {
    // Read before the pointer is overwritten, or the new platform would be returned as the old
    // one. With nothing installed this also constructs the engine, even when a fake is about to
    // take over.
    MoviePlatform *previous = &currentMoviePlatform();
    installedPlatform() = platform;
    return previous;
}

MoviePlatform &currentMoviePlatform() {
    MoviePlatform *platform = installedPlatform();
    return platform != nullptr ? *platform : defaultPlatform();
}

} // namespace veltrano::platform

using veltrano::platform::currentMoviePlatform;

OSErr InitializeQTML(long flags) {
    return currentMoviePlatform().initializeQTML(flags);
}

OSErr Gestalt(OSType selector, long *response) {
    return currentMoviePlatform().gestalt(selector, response);
}

OSErr EnterMovies() {
    return currentMoviePlatform().enterMovies();
}

void ExitMovies() {
    currentMoviePlatform().exitMovies();
}

// The handle comes from the platform current at this moment, so it should be closed while that
// same platform is installed.
ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType) {
    return currentMoviePlatform().openDefaultComponent(componentType, componentSubType);
}

OSErr CloseComponent(ComponentInstance ci) {
    return currentMoviePlatform().closeComponent(ci);
}

OSErr NativePathNameToFSSpec(char *inName, FSSpec *outFile, long flags) {
    return currentMoviePlatform().nativePathNameToFSSpec(inName, outFile, flags);
}

// The number stored through resRefNum is what NewMovieFromFile and CloseMovieFile take afterwards.
OSErr OpenMovieFile(const FSSpec *fileSpec, short *resRefNum, SInt8 permission) {
    return currentMoviePlatform().openMovieFile(fileSpec, resRefNum, permission);
}

OSErr NewMovieFromFile(Movie *theMovie, short resRefNum, short *resId, unsigned char *resName,
                       short newMovieFlags, Boolean *dataRefWasChanged) {
    return currentMoviePlatform().newMovieFromFile(theMovie, resRefNum, resId, resName,
                                                   newMovieFlags, dataRefWasChanged);
}

OSErr CloseMovieFile(short resRefNum) {
    return currentMoviePlatform().closeMovieFile(resRefNum);
}

void GetMovieBox(Movie theMovie, Rect *boxRect) {
    currentMoviePlatform().getMovieBox(theMovie, boxRect);
}

TimeValue GetMovieDuration(Movie theMovie) {
    return currentMoviePlatform().getMovieDuration(theMovie);
}

void DisposeMovie(Movie theMovie) {
    currentMoviePlatform().disposeMovie(theMovie);
}

// Saturates instead of wrapping: 0.5 gives 32768, while 40000.0 gives 2147483647.
Fixed X2Fix(double x) {
    return veltrano::platform::toFixed(x);
}

// Loses nothing, so X2Fix(Fix2X(x)) gives x back.
double Fix2X(Fixed x) {
    return veltrano::platform::fromFixed(x);
}

OSErr QTNewAtomContainer(QTAtomContainer *atomData) {
    return veltrano::platform::newAtomContainer(atomData);
}

// A result of 0 means no atom, but 0 as a parent means the container's root. Check the result
// before using it as a parent, or the next call works on the root instead.
QTAtom QTFindChildByID(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType,
                       QTAtomID id, short *index) {
    return veltrano::platform::findChildByID(container, parentAtom, atomType, id, index);
}

OSErr QTInsertChild(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType, QTAtomID id,
                    short index, long dataSize, void *data, QTAtom *newAtom) {
    return veltrano::platform::insertChild(container, parentAtom, atomType, id, index, dataSize,
                                           data, newAtom);
}

OSErr QTSetAtomData(QTAtomContainer container, QTAtom atom, long dataSize, void *atomData) {
    return veltrano::platform::setAtomData(container, atom, dataSize, atomData);
}

OSErr QTGetAtomDataPtr(QTAtomContainer container, QTAtom atom, long *dataSize, char **atomData) {
    return veltrano::platform::getAtomDataPtr(container, atom, dataSize, atomData);
}

short QTCountChildrenOfType(QTAtomContainer container, QTAtom parentAtom, QTAtomType childType) {
    return veltrano::platform::countChildrenOfType(container, parentAtom, childType);
}

OSErr QTDisposeAtomContainer(QTAtomContainer atomData) {
    return veltrano::platform::disposeAtomContainer(atomData);
}

ComponentResult MovieExportSetProgressProc(ComponentInstance ci, MovieProgressUPP proc,
                                           long refcon) {
    return currentMoviePlatform().movieExportSetProgressProc(ci, proc, refcon);
}

// The QTAtom functions above work on this container without asking the platform, so an installed
// platform has to hand out one they can read.
ComponentResult MovieExportGetSettingsAsAtomContainer(ComponentInstance ci,
                                                      QTAtomContainer *settings) {
    return currentMoviePlatform().movieExportGetSettingsAsAtomContainer(ci, settings);
}

ComponentResult MovieExportSetSettingsFromAtomContainer(ComponentInstance ci,
                                                        QTAtomContainer settings) {
    return currentMoviePlatform().movieExportSetSettingsFromAtomContainer(ci, settings);
}

// Times are in milliseconds: a start of 2500 with a duration of 1000 selects the second that
// begins 2.5 seconds in.
ComponentResult MovieExportToFile(ComponentInstance ci, const FSSpec *theFile, Movie theMovie,
                                  Track onlyThisTrack, TimeValue startTime, TimeValue duration) {
    return currentMoviePlatform().movieExportToFile(ci, theFile, theMovie, onlyThisTrack, startTime,
                                                    duration);
}
