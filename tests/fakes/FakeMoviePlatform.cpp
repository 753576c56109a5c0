// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeMoviePlatform.h"

#include <cstdio>
#include <cstring>

#include "platform/MovieReport.h"

namespace veltrano::fakes {

namespace {

// Stands in for the movie engine: while it lives it is the installed platform, logs each platform
// call as a line of text and answers from values the test sets. Movie and exporter handles are
// addresses of entries in its own lists, which later calls cast back, so a handle is of no use
// once the fake is gone. Closing or disposing only flags an entry, which keeps its label and
// numbering intact. An export feeds the scripted progress steps to the exporter's procedure and
// stops at the first non-zero answer.
constexpr QTAtomType kVideo = 'vide';
constexpr QTAtomType kWidth = 'wdth';
constexpr QTAtomType kHeight = 'hegt';

// A null pointer is logged like an empty string, since std::string cannot be built from null.
std::string quoted(const char *text) {
    return std::string("\"") + (text ? text : "") + "\"";
}

// Logs only whether the caller passed an out parameter; a raw address would differ from run to
// run.
const char *presence(const void *p) {
    return p ? "out" : "none";
}

// Splits the value highest byte first whatever the host's byte order: 176 << 16 is 0x00B00000 and
// becomes 00 B0 00 00.
std::vector<std::uint8_t> fixedData(std::int32_t bigEndianOrder) {
    const auto v = static_cast<std::uint32_t>(bigEndianOrder);
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

} // namespace

// Takes the bytes from the top down, so 0x76696465 reads 'vide', quotes included.
std::string fourCC(std::uint32_t code) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((code >> shift) & 0xFF);
    return text + "'";
}

std::vector<std::uint8_t> childData(platform::AtomContainer settings, QTAtomType parentType,
                                    QTAtomType childType) {
    const QTAtom parent = settings.findChild(kParentAtomIsContainer, parentType, 1);
    // Without the parent the child stays 0 and no search is made for it.
    const QTAtom child = parent ? settings.findChild(parent, childType, 1) : 0;
    std::vector<std::uint8_t> data;
    for (const std::byte byte : settings.data(child))
        data.push_back(static_cast<std::uint8_t>(byte));
    return data;
}

FakeMoviePlatform::FakeMoviePlatform() : m_previous(platform::installMoviePlatform(this)) {}

// Puts back what the constructor replaced, so nested fakes must be destroyed in reverse order of
// construction.
FakeMoviePlatform::~FakeMoviePlatform() {
    platform::installMoviePlatform(m_previous);
}

int FakeMoviePlatform::openMovies() const {
    int count = 0;
    // Disposed movies stay in the list and add 0: three loaded and one disposed gives 2.
    for (const MovieState &m : m_movies)
        count += !m.disposed;
    return count;
}

MovieProgressUPP FakeMoviePlatform::progressProc(const std::string &exporterLabel) const {
    // Closed exporters are searched too. Null means either an unknown label or an exporter with no
    // procedure set.
    for (const Exporter &e : m_exporters)
        if (e.label == exporterLabel)
            return e.proc;
    return nullptr;
}

std::vector<std::string>
FakeMoviePlatform::callsNamed(const std::vector<std::string> &names) const {
    std::vector<std::string> selected;
    // The outer loop runs over the log, so the result keeps call order, not the order of the
    // names. The opening bracket is part of the match, so "CloseMovie" does not select
    // "CloseMovieFile(ref#1)".
    for (const std::string &call : calls)
        for (const std::string &name : names)
            if (call.compare(0, name.size() + 1, name + "(") == 0)
                selected.push_back(call);
    return selected;
}

void FakeMoviePlatform::record(std::string line) {
    // The line is logged before the hook runs, so the hook sees it in the log. Platform methods
    // record before they act, so a hook can still change the scripted result of the very call it
    // is told about.
    calls.push_back(std::move(line));
    if (onCall)
        onCall(calls.back());
}

FakeMoviePlatform::Exporter &FakeMoviePlatform::exporter(ComponentInstance ci) {
    // There is no null check here; callers that accept a null handle test it first, as label does.
    return *reinterpret_cast<Exporter *>(ci);
}

FakeMoviePlatform::MovieState &FakeMoviePlatform::movie(Movie m) {
    return *reinterpret_cast<MovieState *>(m);
}

std::string FakeMoviePlatform::label(ComponentInstance ci) {
    return ci ? exporter(ci).label : "null";
}
std::string FakeMoviePlatform::label(Movie m) {
    return m ? movie(m).label : "null";
}
std::string FakeMoviePlatform::label(QTAtomContainer c) {
    const auto known = m_containerLabels.find(c);
    // A container that this fake did not hand out has no number and is logged plainly as
    // "container".
    return known != m_containerLabels.end() ? known->second : c ? "container" : "null";
}

void FakeMoviePlatform::reportFailure(const std::string &path, OSErr code,
                                      const char *reason) const {
    if (reportsOutcomes)
        platform::reportMovieFailure(path, code, reason);
}

OSErr FakeMoviePlatform::initializeQTML(long flags) {
    record("InitializeQTML(" + std::to_string(flags) + ")");
    // As the engine does: a platform that cannot start records why.
    if (initializeResult != noErr)
        platform::reportMovieFailure("", initializeResult, "the scripted platform lacks a part");
    return initializeResult;
}

OSErr FakeMoviePlatform::gestalt(OSType selector, long *response) {
    record("Gestalt(" + fourCC(selector) + ")");
    // On failure the caller's response is left untouched.
    if (gestaltResult == noErr)
        *response = quickTimeVersion;
    return gestaltResult;
}

OSErr FakeMoviePlatform::enterMovies() {
    record("EnterMovies()");
    return noErr;
}

void FakeMoviePlatform::exitMovies() {
    record("ExitMovies()");
}

ComponentInstance FakeMoviePlatform::openDefaultComponent(OSType type, OSType subType) {
    record("OpenDefaultComponent(" + fourCC(type) + ", " + fourCC(subType) + ")");
    if (!exporterAvailable)
        return nullptr;
    // The number comes from the list size before the insertion, so the first is exporter#1. Closed
    // exporters stay listed, so no number is used twice, and a refused open uses none up. The
    // handle is the entry's address, so the list must not move its entries as it grows.
    m_exporters.push_back({"exporter#" + std::to_string(m_exporters.size() + 1), nullptr, 0, true});
    return reinterpret_cast<ComponentInstance>(&m_exporters.back());
}

OSErr FakeMoviePlatform::closeComponent(ComponentInstance ci) {
    record("CloseComponent(" + label(ci) + ")");
    if (ci)
        exporter(ci).open = false;
    return noErr;
}

OSErr FakeMoviePlatform::nativePathNameToFSSpec(char *inName, FSSpec *outFile, long flags) {
    record("NativePathNameToFSSpec(" + quoted(inName) + ", " + std::to_string(flags) + ")");
    // A path longer than the field is cut to fit and still terminated; later calls then look up
    // the cut path. An empty name is written and reported too before bdNamErr is returned.
    std::snprintf(outFile->path, sizeof outFile->path, "%s", inName);
    if (reportsOutcomes)
        platform::reportFileNamed(inName);
    return std::strlen(inName) == 0 ? bdNamErr : noErr;
}

OSErr FakeMoviePlatform::openMovieFile(const FSSpec *fileSpec, short *resRefNum, SInt8 permission) {
    record("OpenMovieFile(" + quoted(fileSpec->path) + ", " + std::to_string(permission) + ")");
    // A file listed as a non-movie opens normally and is refused only when a movie is loaded from
    // it.
    if (!movies.contains(fileSpec->path) && !nonMovieFiles.contains(fileSpec->path)) {
        reportFailure(fileSpec->path, fnfErr, "cannot open the file");
        return fnfErr;
    }
    *resRefNum = m_nextFileRef++;
    m_openFiles[*resRefNum] = fileSpec->path;
    return noErr;
}

OSErr FakeMoviePlatform::newMovieFromFile(Movie *theMovie, short resRefNum, short *resId,
                                          unsigned char *resName, short newMovieFlags,
                                          Boolean *dataRefWasChanged) {
    record("NewMovieFromFile(ref#" + std::to_string(resRefNum) + ", " + presence(resId) + ", " +
           presence(resName) + ", " + std::to_string(newMovieFlags) + ", " +
           presence(dataRefWasChanged) + ")");
    *theMovie = nullptr;
    const auto file = m_openFiles.find(resRefNum);
    if (file == m_openFiles.end())
        return invalidMovie;
    // Tested before the lookup below, so only a scripted movie is ever loaded. The reference
    // number stays open on this failure, and the caller still has to close it.
    if (!movies.contains(file->second)) {
        reportFailure(file->second, invalidMovie, "not a movie");
        return invalidMovie;
    }
    m_movies.push_back({"movie#" + std::to_string(m_movies.size() + 1), movies[file->second]});
    *theMovie = reinterpret_cast<Movie>(&m_movies.back());
    return noErr;
}

OSErr FakeMoviePlatform::closeMovieFile(short resRefNum) {
    record("CloseMovieFile(ref#" + std::to_string(resRefNum) + ")");
    // The erase count tells whether the number was open, so closing the same one twice gives
    // paramErr the second time.
    return m_openFiles.erase(resRefNum) ? noErr : paramErr;
}

void FakeMoviePlatform::getMovieBox(Movie theMovie, Rect *boxRect) {
    record("GetMovieBox(" + label(theMovie) + ")");
    *boxRect = movie(theMovie).box;
}

TimeValue FakeMoviePlatform::getMovieDuration(Movie theMovie) {
    record("GetMovieDuration(" + label(theMovie) + ")");
    // One scripted duration serves all movies.
    return duration;
}

void FakeMoviePlatform::disposeMovie(Movie theMovie) {
    record("DisposeMovie(" + label(theMovie) + ")");
    if (theMovie)
        movie(theMovie).disposed = true;
}

ComponentResult FakeMoviePlatform::movieExportSetProgressProc(ComponentInstance ci,
                                                              MovieProgressUPP proc, long refcon) {
    record("MovieExportSetProgressProc(" + label(ci) + ", " + (proc ? "proc" : "null") + ", " +
           std::to_string(refcon) + ")");
    exporter(ci).proc = proc;
    exporter(ci).refcon = refcon;
    return noErr;
}

void FakeMoviePlatform::fillSettings(QTAtomContainer container) const {
    if (settings != SettingsScript::WithVideoAtom)
        return;
    // Builds the layout that childData walks: a video atom at the root, with width and height
    // below it. The insertion fills in the video atom, so it must come before its children.
    QTAtom video = 0;
    QTInsertChild(container, kParentAtomIsContainer, kVideo, 1, 0, 0, nullptr, &video);
    std::vector<std::uint8_t> width = fixedData(176 << 16);
    std::vector<std::uint8_t> height = fixedData(144 << 16);
    QTInsertChild(container, video, kWidth, 1, 0, 4, width.data(), nullptr);
    QTInsertChild(container, video, kHeight, 1, 0, 4, height.data(), nullptr);
}

ComponentResult FakeMoviePlatform::movieExportGetSettingsAsAtomContainer(ComponentInstance ci,
                                                                         QTAtomContainer *out) {
    record("MovieExportGetSettingsAsAtomContainer(" + label(ci) + ")");
    *out = nullptr;
    // The error code is independent of the container: a script can hand out a container together
    // with an error, or none together with noErr.
    if (settings == SettingsScript::NoContainer)
        return settingsError;
    QTNewAtomContainer(out);
    fillSettings(*out);
    // Assigning replaces an older label, so a new container at a reused address gets its own
    // number.
    m_containerLabels[*out] = "container#" + std::to_string(++m_containersHandedOut);
    return settingsError;
}

ComponentResult FakeMoviePlatform::movieExportSetSettingsFromAtomContainer(ComponentInstance ci,
                                                                           QTAtomContainer c) {
    record("MovieExportSetSettingsFromAtomContainer(" + label(ci) + ", " + label(c) + ")");
    // Keyed by exporter label, so a later call for the same exporter replaces the entry, while a
    // null container leaves it alone. The settings are kept even when applyResult is an error.
    if (c != nullptr)
        appliedSettings[label(ci)] = c->atoms;
    return applyResult;
}

ComponentResult FakeMoviePlatform::movieExportToFile(ComponentInstance ci, const FSSpec *theFile,
                                                     Movie theMovie, Track onlyThisTrack,
                                                     TimeValue startTime, TimeValue length) {
    record("MovieExportToFile(" + label(ci) + ", " + quoted(theFile->path) + ", " +
           label(theMovie) + ", " + (onlyThisTrack ? "track" : "all tracks") + ", " +
           std::to_string(startTime) + ", " + std::to_string(length) + ")");
    const Exporter &e = exporter(ci);
    for (const ProgressStep &step : progress) {
        // Without a procedure the steps are skipped, but the export still ends with its scripted
        // result.
        if (e.proc == nullptr)
            break;
        // Converts to 16.16 fixed point: 0.5 becomes 32768 and 1.0 becomes 65536.
        const Fixed fraction = static_cast<Fixed>(step.fraction * 65536.0);
        const OSErr answer = e.proc(theMovie, step.message, 0, fraction, e.refcon);
        // Stored before the hook and the cancel test, so a cancelling answer is the last one in
        // the list.
        progressAnswers.push_back(answer);
        if (afterProgressCall)
            afterProgressCall(step);
        // As the engine: a non-zero answer cancels the export, which writes nothing.
        if (answer != noErr) {
            // Cancelling returns here, so exportResult is not consulted and no written file is
            // reported.
            reportFailure(theFile->path, userCanceledErr, "the export was cancelled");
            return userCanceledErr;
        }
    }
    if (exportResult != noErr)
        reportFailure(theFile->path, static_cast<OSErr>(exportResult), "the export failed");
    else if (reportsOutcomes)
        platform::reportExportWritten(theFile->path);
    return exportResult;
}

} // namespace veltrano::fakes
