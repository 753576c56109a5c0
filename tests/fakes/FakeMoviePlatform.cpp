#include "fakes/FakeMoviePlatform.h"

#include <cstdio>
#include <cstring>

#include "platform/MovieReport.h"

namespace veltrano::fakes {

namespace {

constexpr QTAtomType kVideo = 'vide';
constexpr QTAtomType kWidth = 'wdth';
constexpr QTAtomType kHeight = 'hegt';

std::string quoted(const char *text) {
    return std::string("\"") + (text ? text : "") + "\"";
}

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string bytes(const void *data, long size) {
    if (data == nullptr)
        return "none";
    std::string text;
    const auto *p = static_cast<const unsigned char *>(data);
    for (long i = 0; i < size; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", p[i]);
        text += (i ? " " : "") + std::string(hex);
    }
    return text;
}

std::string atomLabel(QTAtom atom) {
    return atom == kParentAtomIsContainer ? "root" : "atom#" + std::to_string(atom);
}

const char *presence(const void *p) {
    return p ? "out" : "none";
}

std::vector<std::uint8_t> fixedData(std::int32_t bigEndianOrder) {
    const auto v = static_cast<std::uint32_t>(bigEndianOrder);
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

} // namespace

std::string fourCC(std::uint32_t code) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((code >> shift) & 0xFF);
    return text + "'";
}

QTAtom FakeAtomTree::find(QTAtom parent, QTAtomType type, QTAtomID id) const {
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i].parent == parent && atoms[i].type == type && atoms[i].id == id)
            return static_cast<QTAtom>(i + 1);
    return 0;
}

std::vector<std::uint8_t> FakeAtomTree::childData(QTAtomType parentType,
                                                  QTAtomType childType) const {
    const QTAtom parent = find(kParentAtomIsContainer, parentType, 1);
    const QTAtom child = parent ? find(parent, childType, 1) : 0;
    return child ? atoms[child - 1].data : std::vector<std::uint8_t>{};
}

int FakeAtomTree::countOfType(QTAtom parent, QTAtomType type) const {
    int count = 0;
    for (const FakeAtom &atom : atoms)
        count += atom.parent == parent && atom.type == type;
    return count;
}

FakeMoviePlatform::FakeMoviePlatform() : m_previous(platform::installMoviePlatform(this)) {}

FakeMoviePlatform::~FakeMoviePlatform() {
    platform::installMoviePlatform(m_previous);
}

int FakeMoviePlatform::openMovies() const {
    int count = 0;
    for (const MovieState &m : m_movies)
        count += !m.disposed;
    return count;
}

int FakeMoviePlatform::openContainers() const {
    int count = 0;
    for (const Container &c : m_containers)
        count += !c.disposed;
    return count;
}

MovieProgressUPP FakeMoviePlatform::progressProc(const std::string &exporterLabel) const {
    for (const Exporter &e : m_exporters)
        if (e.label == exporterLabel)
            return e.proc;
    return nullptr;
}

std::vector<std::string>
FakeMoviePlatform::callsNamed(const std::vector<std::string> &names) const {
    std::vector<std::string> selected;
    for (const std::string &call : calls)
        for (const std::string &name : names)
            if (call.compare(0, name.size() + 1, name + "(") == 0)
                selected.push_back(call);
    return selected;
}

void FakeMoviePlatform::record(std::string line) {
    calls.push_back(std::move(line));
}

FakeMoviePlatform::Exporter &FakeMoviePlatform::exporter(ComponentInstance ci) {
    return *reinterpret_cast<Exporter *>(ci);
}

FakeMoviePlatform::MovieState &FakeMoviePlatform::movie(Movie m) {
    return *reinterpret_cast<MovieState *>(m);
}

FakeMoviePlatform::Container &FakeMoviePlatform::container(QTAtomContainer c) {
    return *reinterpret_cast<Container *>(c);
}

std::string FakeMoviePlatform::label(ComponentInstance ci) {
    return ci ? exporter(ci).label : "null";
}
std::string FakeMoviePlatform::label(Movie m) {
    return m ? movie(m).label : "null";
}
std::string FakeMoviePlatform::label(QTAtomContainer c) {
    return c ? container(c).label : "null";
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
    std::snprintf(outFile->path, sizeof outFile->path, "%s", inName);
    return std::strlen(inName) == 0 ? bdNamErr : noErr;
}

OSErr FakeMoviePlatform::openMovieFile(const FSSpec *fileSpec, short *resRefNum, SInt8 permission) {
    record("OpenMovieFile(" + quoted(fileSpec->path) + ", " + std::to_string(permission) + ")");
    if (!movies.contains(fileSpec->path) && !nonMovieFiles.contains(fileSpec->path))
        return fnfErr;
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
    if (file == m_openFiles.end() || !movies.contains(file->second))
        return invalidMovie;
    m_movies.push_back({"movie#" + std::to_string(m_movies.size() + 1), movies[file->second]});
    *theMovie = reinterpret_cast<Movie>(&m_movies.back());
    return noErr;
}

OSErr FakeMoviePlatform::closeMovieFile(short resRefNum) {
    record("CloseMovieFile(ref#" + std::to_string(resRefNum) + ")");
    return m_openFiles.erase(resRefNum) ? noErr : paramErr;
}

void FakeMoviePlatform::getMovieBox(Movie theMovie, Rect *boxRect) {
    record("GetMovieBox(" + label(theMovie) + ")");
    *boxRect = movie(theMovie).box;
}

TimeValue FakeMoviePlatform::getMovieDuration(Movie theMovie) {
    record("GetMovieDuration(" + label(theMovie) + ")");
    return duration;
}

void FakeMoviePlatform::disposeMovie(Movie theMovie) {
    record("DisposeMovie(" + label(theMovie) + ")");
    if (theMovie)
        movie(theMovie).disposed = true;
}

Fixed FakeMoviePlatform::x2Fix(double x) {
    record("X2Fix(" + number(x) + ")");
    return static_cast<Fixed>(x * 65536.0 + (x < 0 ? -0.5 : 0.5));
}

double FakeMoviePlatform::fix2X(Fixed x) {
    record("Fix2X(" + std::to_string(x) + ")");
    return x / 65536.0;
}

OSErr FakeMoviePlatform::qtNewAtomContainer(QTAtomContainer *atomData) {
    record("QTNewAtomContainer()");
    m_containers.push_back(
        {"container#" + std::to_string(m_containers.size() + 1), {}, false, false});
    *atomData = reinterpret_cast<QTAtomContainer>(&m_containers.back());
    return noErr;
}

QTAtom FakeMoviePlatform::qtFindChildByID(QTAtomContainer c, QTAtom parentAtom, QTAtomType atomType,
                                          QTAtomID id, short *index) {
    record("QTFindChildByID(" + label(c) + ", " + atomLabel(parentAtom) + ", " + fourCC(atomType) +
           ", " + std::to_string(id) + ", " + presence(index) + ")");
    return container(c).tree.find(parentAtom, atomType, id);
}

OSErr FakeMoviePlatform::qtInsertChild(QTAtomContainer c, QTAtom parentAtom, QTAtomType atomType,
                                       QTAtomID id, short index, long dataSize, void *data,
                                       QTAtom *newAtom) {
    record("QTInsertChild(" + label(c) + ", " + atomLabel(parentAtom) + ", " + fourCC(atomType) +
           ", " + std::to_string(id) + ", " + std::to_string(index) + ", " +
           std::to_string(dataSize) + ", " + bytes(data, dataSize) + ", " + presence(newAtom) +
           ")");
    Container &target = container(c);
    if (target.refusesVideo && atomType == kVideo) {
        if (newAtom)
            *newAtom = 0;
        return memFullErr;
    }
    FakeAtom atom{parentAtom, atomType, id, {}};
    if (data)
        atom.data.assign(static_cast<std::uint8_t *>(data),
                         static_cast<std::uint8_t *>(data) + dataSize);
    target.tree.atoms.push_back(atom);
    if (newAtom)
        *newAtom = static_cast<QTAtom>(target.tree.atoms.size());
    return noErr;
}

OSErr FakeMoviePlatform::qtSetAtomData(QTAtomContainer c, QTAtom atom, long dataSize,
                                       void *atomData) {
    record("QTSetAtomData(" + label(c) + ", " + atomLabel(atom) + ", " + std::to_string(dataSize) +
           ", " + bytes(atomData, dataSize) + ")");
    FakeAtomTree &tree = container(c).tree;
    if (atom <= 0 || atom > static_cast<QTAtom>(tree.atoms.size()))
        return paramErr;
    auto *p = static_cast<std::uint8_t *>(atomData);
    tree.atoms[atom - 1].data.assign(p, p + dataSize);
    return noErr;
}

OSErr FakeMoviePlatform::qtGetAtomDataPtr(QTAtomContainer c, QTAtom atom, long *dataSize,
                                          char **atomData) {
    record("QTGetAtomDataPtr(" + label(c) + ", " + atomLabel(atom) + ")");
    FakeAtomTree &tree = container(c).tree;
    if (atom <= 0 || atom > static_cast<QTAtom>(tree.atoms.size()))
        return paramErr;
    std::vector<std::uint8_t> &data = tree.atoms[atom - 1].data;
    *dataSize = static_cast<long>(data.size());
    *atomData = reinterpret_cast<char *>(data.data());
    return noErr;
}

short FakeMoviePlatform::qtCountChildrenOfType(QTAtomContainer c, QTAtom parentAtom,
                                               QTAtomType childType) {
    record("QTCountChildrenOfType(" + label(c) + ", " + atomLabel(parentAtom) + ", " +
           fourCC(childType) + ")");
    return static_cast<short>(container(c).tree.countOfType(parentAtom, childType));
}

OSErr FakeMoviePlatform::qtDisposeAtomContainer(QTAtomContainer c) {
    record("QTDisposeAtomContainer(" + label(c) + ")");
    if (c)
        container(c).disposed = true;
    return noErr;
}

ComponentResult FakeMoviePlatform::movieExportSetProgressProc(ComponentInstance ci,
                                                              MovieProgressUPP proc, long refcon) {
    record("MovieExportSetProgressProc(" + label(ci) + ", " + (proc ? "proc" : "null") + ", " +
           std::to_string(refcon) + ")");
    exporter(ci).proc = proc;
    exporter(ci).refcon = refcon;
    return noErr;
}

FakeAtomTree FakeMoviePlatform::defaultSettings() const {
    FakeAtomTree tree;
    if (settings == SettingsScript::WithVideoAtom) {
        tree.atoms.push_back({kParentAtomIsContainer, kVideo, 1, {}});
        tree.atoms.push_back({1, kWidth, 1, fixedData(176 << 16)});
        tree.atoms.push_back({1, kHeight, 1, fixedData(144 << 16)});
    }
    return tree;
}

ComponentResult FakeMoviePlatform::movieExportGetSettingsAsAtomContainer(ComponentInstance ci,
                                                                         QTAtomContainer *out) {
    record("MovieExportGetSettingsAsAtomContainer(" + label(ci) + ")");
    *out = nullptr;
    if (settings == SettingsScript::NoContainer)
        return settingsError;
    m_containers.push_back({"container#" + std::to_string(m_containers.size() + 1),
                            defaultSettings(), settings == SettingsScript::VideoAtomRefused});
    *out = reinterpret_cast<QTAtomContainer>(&m_containers.back());
    return settingsError;
}

ComponentResult FakeMoviePlatform::movieExportSetSettingsFromAtomContainer(ComponentInstance ci,
                                                                           QTAtomContainer c) {
    record("MovieExportSetSettingsFromAtomContainer(" + label(ci) + ", " + label(c) + ")");
    appliedSettings[label(ci)] = container(c).tree;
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
        if (e.proc == nullptr)
            break;
        const Fixed fraction = static_cast<Fixed>(step.fraction * 65536.0);
        progressAnswers.push_back(e.proc(theMovie, step.message, 0, fraction, e.refcon));
        if (afterProgressCall)
            afterProgressCall(step);
    }
    return exportResult;
}

} // namespace veltrano::fakes
