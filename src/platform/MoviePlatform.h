// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The seam behind the operations of QuickTime.h that the engine does: each one forwards to the
// installed platform. The FFmpeg engine is installed by default; tests install a scripted fake of
// their own. The fixed-point conversions and the atom container are plain data and do not pass
// through here.
#pragma once

#include "platform/QuickTime.h"

namespace veltrano::platform {

class MoviePlatform {
public:
    virtual ~MoviePlatform() = default;

    virtual OSErr initializeQTML(long flags) = 0;
    virtual OSErr gestalt(OSType selector, long *response) = 0;
    virtual OSErr enterMovies() = 0;
    virtual void exitMovies() = 0;

    virtual ComponentInstance openDefaultComponent(OSType type, OSType subType) = 0;
    virtual OSErr closeComponent(ComponentInstance ci) = 0;

    virtual OSErr nativePathNameToFSSpec(char *inName, FSSpec *outFile, long flags) = 0;
    virtual OSErr openMovieFile(const FSSpec *fileSpec, short *resRefNum, SInt8 permission) = 0;
    virtual OSErr newMovieFromFile(Movie *theMovie, short resRefNum, short *resId,
                                   unsigned char *resName, short newMovieFlags,
                                   Boolean *dataRefWasChanged) = 0;
    virtual OSErr closeMovieFile(short resRefNum) = 0;
    virtual void getMovieBox(Movie theMovie, Rect *boxRect) = 0;
    virtual TimeValue getMovieDuration(Movie theMovie) = 0;
    virtual void disposeMovie(Movie theMovie) = 0;

    virtual ComponentResult movieExportSetProgressProc(ComponentInstance ci, MovieProgressUPP proc,
                                                       long refcon) = 0;
    virtual ComponentResult movieExportGetSettingsAsAtomContainer(ComponentInstance ci,
                                                                  QTAtomContainer *settings) = 0;
    virtual ComponentResult movieExportSetSettingsFromAtomContainer(ComponentInstance ci,
                                                                    QTAtomContainer settings) = 0;
    virtual ComponentResult movieExportToFile(ComponentInstance ci, const FSSpec *theFile,
                                              Movie theMovie, Track onlyThisTrack,
                                              TimeValue startTime, TimeValue duration) = 0;
};

// Installs `platform` (not owned) for every later operation and returns the one it replaces.
// nullptr puts the FFmpeg engine back.
MoviePlatform *installMoviePlatform(MoviePlatform *platform);

// The platform the operations forward to now.
MoviePlatform &currentMoviePlatform();

} // namespace veltrano::platform
