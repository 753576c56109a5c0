// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted movie platform for the program's tests. It records every operation of the engine with
// its arguments as one line of text, answers as the test scripts it, hands out the platform's own
// atom containers as the exporter's settings, and plays a scripted progress sequence through the
// installed progress procedure.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/AtomContainer.h"
#include "platform/MoviePlatform.h"

namespace veltrano::fakes {

// What the exporter hands out as its settings.
enum class SettingsScript {
    WithVideoAtom,    // 'vide' (ID 1) holding 'wdth' and 'hegt'
    WithoutVideoAtom, // an empty container
    NoContainer,      // no container comes back
};

// The data of `childType` (ID 1) under the root's `parentType` (ID 1), empty when absent.
std::vector<std::uint8_t> childData(platform::AtomContainer settings, QTAtomType parentType,
                                    QTAtomType childType);

struct ProgressStep {
    short message;
    double fraction;
};

class FakeMoviePlatform : public platform::MoviePlatform {
public:
    // Installs itself for its lifetime; the previous platform comes back afterwards.
    FakeMoviePlatform();
    ~FakeMoviePlatform() override;
    FakeMoviePlatform(const FakeMoviePlatform &) = delete;
    FakeMoviePlatform &operator=(const FakeMoviePlatform &) = delete;

    // The script.
    OSErr initializeResult = noErr;
    OSErr gestaltResult = noErr;
    long quickTimeVersion = 0x07000000;
    bool exporterAvailable = true;
    SettingsScript settings = SettingsScript::WithVideoAtom;
    OSErr settingsError = noErr;          // what the settings query answers beside its container
    std::map<std::string, Rect> movies;   // the paths that open as movies, with their picture box
    std::set<std::string> nonMovieFiles;  // paths that exist but hold no movie
    ComponentResult applyResult = noErr;  // what applying settings to the exporter answers
    ComponentResult exportResult = noErr; // what the export answers
    TimeValue duration = 6000;
    std::vector<ProgressStep> progress = {{movieProgressOpen, 0.0},
                                          {movieProgressUpdatePercent, 0.0},
                                          {movieProgressUpdatePercent, 0.5},
                                          {movieProgressUpdatePercent, 1.0},
                                          {movieProgressClose, 1.0}};
    // Records what each conversion came to in the platform's report, as the engine does: the file
    // named, a file that cannot be opened or holds no movie, the export written, failed or
    // cancelled.
    bool reportsOutcomes = false;
    // Runs after each call of the progress procedure, so a test can look at the window then. A
    // non-zero answer of the procedure cancels the export, as the engine does.
    std::function<void(const ProgressStep &)> afterProgressCall;
    // Runs as each operation is recorded, so a test can look at the world at that moment.
    std::function<void(const std::string &call)> onCall;

    // What happened.
    std::vector<std::string> calls;
    std::vector<OSErr> progressAnswers;
    // The settings last applied to each exporter, by its label ("exporter#1", ...).
    std::map<std::string, platform::AtomContainer> appliedSettings;
    int openMovies() const;
    // The progress procedure installed on an exporter, by its label.
    MovieProgressUPP progressProc(const std::string &exporterLabel) const;

    // Only the calls whose text starts with one of `names`.
    std::vector<std::string> callsNamed(const std::vector<std::string> &names) const;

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
    struct Exporter {
        std::string label;
        MovieProgressUPP proc = nullptr;
        long refcon = 0;
        bool open = true;
    };
    struct MovieState {
        std::string label;
        Rect box{};
        bool disposed = false;
    };

    void record(std::string line);
    void reportFailure(const std::string &path, OSErr code, const char *reason) const;
    Exporter &exporter(ComponentInstance ci);
    MovieState &movie(Movie m);
    std::string label(ComponentInstance ci);
    std::string label(Movie m);
    std::string label(QTAtomContainer c);
    void fillSettings(QTAtomContainer container) const;

    platform::MoviePlatform *m_previous = nullptr;
    std::deque<Exporter> m_exporters;
    std::deque<MovieState> m_movies;
    std::map<QTAtomContainer, std::string> m_containerLabels;
    int m_containersHandedOut = 0;
    std::map<short, std::string> m_openFiles; // reference number -> path
    short m_nextFileRef = 1;
};

// "'spit'" for a four-character code.
std::string fourCC(std::uint32_t code);

} // namespace veltrano::fakes
