// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The movie platform as the program sees it: its value types and the operations it calls.
// Every operation forwards to the installed MoviePlatform (MoviePlatform.h): the FFmpeg engine
// unless a test has installed another.
#pragma once

#include <cstdint>

// Value types whose layout the program relies on.
using OSErr = std::int16_t;   // 0 = success; only the low 16 bits of a result count
using OSType = std::uint32_t; // four characters, the first in the most significant byte
using Fixed = std::int32_t;   // signed 16.16; 1.0 = 65536
using TimeValue = std::int32_t;
using ComponentResult = std::int32_t;
using Boolean = unsigned char;
using SInt8 = std::int8_t;

struct Rect {
    short top;
    short left;
    short bottom;
    short right;
};

// A file reference made from a native path; the file need not exist yet. The program passes it on
// without looking inside.
struct FSSpec {
    char path[4096];
};

// Handles the program passes on without looking inside.
struct MovieRecord;
using Movie = MovieRecord *;
struct TrackRecord;
using Track = TrackRecord *;
struct ComponentRecord;
using ComponentInstance = ComponentRecord *;
struct QTAtomContainerRecord;
using QTAtomContainer = QTAtomContainerRecord *;
using QTAtom = std::int32_t; // 0 = none
using QTAtomType = std::int32_t;
using QTAtomID = std::int32_t;

// The container itself as a parent: its root.
inline constexpr QTAtom kParentAtomIsContainer = 0;

// Called on the exporting thread; a non-zero answer stops the export.
using MovieProgressUPP = OSErr (*)(Movie theMovie, short message, short whatOperation,
                                   Fixed percentDone, long refcon);

enum : short {
    movieProgressOpen = 0,
    movieProgressUpdatePercent = 1,
    movieProgressClose = 2,
};

enum : short {
    fsRdPerm = 1,
    newMovieActive = 1,
};

// Error codes. Each failing operation also records a readable reason (MovieReport.h).
enum : OSErr {
    noErr = 0,
    paramErr = -50,
    fnfErr = -43,             // file not found
    dirNFErr = -120,          // folder not found
    permErr = -54,            // no permission to read or write
    dskFulErr = -34,          // disk full
    bdNamErr = -37,           // a path that does not fit or cannot be used
    ioErr = -36,              // a read or write failed
    eofErr = -39,             // the file ends before its movie does: cut short
    fsDataTooBigErr = -1310,  // the file would be larger than its file system or a limit allows
    memFullErr = -108,        // out of memory
    invalidMovie = -2010,     // the file is not a movie the platform can open
    badComponentType = -2005, // no such component
    couldNotResolveDataRef = -2000,
    userCanceledErr = -128, // the progress procedure stopped the export
    gestaltUndefSelectorErr = -5551,
    cannotExportErr = -2041,           // nothing the exporter can write (no track it can convert)
    qtmlUnavailableErr = -2095,        // the engine lacks a library part it needs
    notAFileErr = -1302,               // the path names a folder, not a file
    invalidAtomErr = -2102,            // no such atom in the container
    duplicateAtomTypeAndIDErr = -2105, // the parent already holds an atom of that type and ID
    // This platform's own, for causes the classic codes do not tell apart.
    specialFileErr = -1320, // the path names a FIFO, socket or device, not a file
    linkLoopErr = -1321,    // the path runs through a loop of symbolic links (or too many)
};

// The operation code the exporter passes to the progress procedure.
enum : short {
    progressOpExportMovie = 12,
};

// Movies made by this platform count time in milliseconds: GetMovieDuration answers in it and
// MovieExportToFile takes its start and duration in it.
inline constexpr TimeValue kMovieTimeScale = 1000;

inline constexpr OSType kQuickTimeComponentType_MovieExport = 'spit';
inline constexpr OSType kQTFileTypeAVI = 'VfW ';
inline constexpr OSType gestaltQuickTime = 'qtim';

// Start-up and shutdown.
OSErr InitializeQTML(long flags);
OSErr Gestalt(OSType selector, long *response);
OSErr EnterMovies();
void ExitMovies();

// Components.
ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType);
OSErr CloseComponent(ComponentInstance ci);

// Movies.
OSErr NativePathNameToFSSpec(char *inName, FSSpec *outFile, long flags);
OSErr OpenMovieFile(const FSSpec *fileSpec, short *resRefNum, SInt8 permission);
OSErr NewMovieFromFile(Movie *theMovie, short resRefNum, short *resId, unsigned char *resName,
                       short newMovieFlags, Boolean *dataRefWasChanged);
OSErr CloseMovieFile(short resRefNum);
void GetMovieBox(Movie theMovie, Rect *boxRect);
TimeValue GetMovieDuration(Movie theMovie);
void DisposeMovie(Movie theMovie);

// Fixed-point conversion.
Fixed X2Fix(double x);
double Fix2X(Fixed x);

// Atom containers.
OSErr QTNewAtomContainer(QTAtomContainer *atomData);
QTAtom QTFindChildByID(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType,
                       QTAtomID id, short *index);
OSErr QTInsertChild(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType, QTAtomID id,
                    short index, long dataSize, void *data, QTAtom *newAtom);
OSErr QTSetAtomData(QTAtomContainer container, QTAtom atom, long dataSize, void *atomData);
OSErr QTGetAtomDataPtr(QTAtomContainer container, QTAtom atom, long *dataSize, char **atomData);
short QTCountChildrenOfType(QTAtomContainer container, QTAtom parentAtom, QTAtomType childType);
OSErr QTDisposeAtomContainer(QTAtomContainer atomData);

// The movie exporter.
ComponentResult MovieExportSetProgressProc(ComponentInstance ci, MovieProgressUPP proc,
                                           long refcon);
ComponentResult MovieExportGetSettingsAsAtomContainer(ComponentInstance ci,
                                                      QTAtomContainer *settings);
ComponentResult MovieExportSetSettingsFromAtomContainer(ComponentInstance ci,
                                                        QTAtomContainer settings);
ComponentResult MovieExportToFile(ComponentInstance ci, const FSSpec *theFile, Movie theMovie,
                                  Track onlyThisTrack, TimeValue startTime, TimeValue duration);
