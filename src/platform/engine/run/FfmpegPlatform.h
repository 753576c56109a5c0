// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The movie platform on the FFmpeg libraries: the default behind the operations of QuickTime.h.
// Operations are called from one thread (the program's); the export's helper threads live and
// end inside MovieExportToFile.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/MoviePlatform.h"
#include "platform/engine/source/Demuxer.h"
#include "platform/engine/source/MovieFiles.h"

namespace veltrano::platform::engine {

// The version Gestalt('qtim') reports: the platform level whose operations this engine offers.
inline constexpr long kEngineVersion = 0x07000000;

class FfmpegPlatform final : public MoviePlatform {
public:
    FfmpegPlatform();
    ~FfmpegPlatform() override;

    OSErr initializeQTML(long flags) override;
    OSErr gestalt(OSType selector, long *response) override;
    OSErr enterMovies() override;
    void exitMovies() override;

    ComponentInstance openDefaultComponent(OSType type, OSType subType) override;
    OSErr closeComponent(ComponentInstance ci) override;

    OSErr nativePathNameToFSSpec(char *inName, FSSpec *outFile, long flags) override;
    OSErr openMovieFile(const FSSpec *fileSpec, short *resRefNum, SInt8 permission) override;
    OSErr newMovieFromFile(Movie *theMovie, short resRefNum, short *resId, unsigned char *resName,
                           short newMovieFlags, Boolean *dataRefWasChanged) override;
    OSErr closeMovieFile(short resRefNum) override;
    void getMovieBox(Movie theMovie, Rect *boxRect) override;
    TimeValue getMovieDuration(Movie theMovie) override;
    void disposeMovie(Movie theMovie) override;

    ComponentResult movieExportSetProgressProc(ComponentInstance ci, MovieProgressUPP proc,
                                               long refcon) override;
    ComponentResult movieExportGetSettingsAsAtomContainer(ComponentInstance ci,
                                                          QTAtomContainer *settings) override;
    ComponentResult movieExportSetSettingsFromAtomContainer(ComponentInstance ci,
                                                            QTAtomContainer settings) override;
    ComponentResult movieExportToFile(ComponentInstance ci, const FSSpec *theFile, Movie theMovie,
                                      Track onlyThisTrack, TimeValue startTime,
                                      TimeValue duration) override;

private:
    bool isExporter(ComponentInstance ci) const { return m_exporters.contains(ci); }
    bool isMovie(Movie movie) const { return m_movies.contains(movie); }
    // The demuxer that probed a movie of this unchanged file, taken from that movie.
    std::unique_ptr<Demuxer> takeProbe(int fd, const std::string &path);

    MovieFiles m_files;
    std::set<Movie> m_movies;
    std::set<ComponentInstance> m_exporters;
};

} // namespace veltrano::platform::engine
