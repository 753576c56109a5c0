#include "PlatformTestSupport.h"

#include <algorithm>
#include <cstdint>

namespace veltrano::platform::test {

namespace {

std::vector<char> pathBuffer(const std::string &path) {
    std::vector<char> buffer(std::max<std::size_t>(1024, path.size() + 1), '\0');
    path.copy(buffer.data(), path.size());
    return buffer;
}

void setSide(QTAtomContainer settings, QTAtom video, QTAtomType type, double value) {
    std::uint32_t data = __builtin_bswap32(static_cast<std::uint32_t>(X2Fix(value)));
    const QTAtom atom = QTFindChildByID(settings, video, type, 1, nullptr);
    if (atom != 0) {
        QTSetAtomData(settings, atom, 4, &data);
    } else {
        QTInsertChild(settings, video, type, 1, 0, 4, &data, nullptr);
    }
}

} // namespace

Movie openMovie(const std::string &path, OSErr &error) {
    auto buffer = pathBuffer(path);
    FSSpec spec{};
    error = NativePathNameToFSSpec(buffer.data(), &spec, 0);
    if (error != noErr) {
        return nullptr;
    }
    short refNum = 0;
    error = OpenMovieFile(&spec, &refNum, fsRdPerm);
    if (error != noErr) {
        return nullptr;
    }
    Movie movie = nullptr;
    error = NewMovieFromFile(&movie, refNum, nullptr, nullptr, newMovieActive, nullptr);
    CloseMovieFile(refNum);
    return movie;
}

OSErr setExportSize(ComponentInstance exporter, double width, double height) {
    QTAtomContainer settings = nullptr;
    const auto got = static_cast<OSErr>(MovieExportGetSettingsAsAtomContainer(exporter, &settings));
    if (settings == nullptr) {
        return got;
    }
    QTAtom video = QTFindChildByID(settings, kParentAtomIsContainer, 'vide', 1, nullptr);
    if (video == 0) {
        QTInsertChild(settings, kParentAtomIsContainer, 'vide', 1, 0, 0, nullptr, &video);
    }
    setSide(settings, video, 'hegt', height);
    setSide(settings, video, 'wdth', width);
    const auto result =
        static_cast<OSErr>(MovieExportSetSettingsFromAtomContainer(exporter, settings));
    QTDisposeAtomContainer(settings);
    return result;
}

ExportResult convertMovie(const std::string &source, const std::string &output, double width,
                          double height, MovieProgressUPP progress, long refcon) {
    ExportResult result;
    ComponentInstance exporter = OpenDefaultComponent('spit', 'VfW ');
    MovieExportSetProgressProc(exporter, progress, refcon);
    Movie movie = openMovie(source, result.openError);
    if (movie != nullptr && width > 0) {
        result.settingsError = setExportSize(exporter, width, height);
    }
    auto outputBuffer = pathBuffer(output);
    FSSpec outputSpec{};
    NativePathNameToFSSpec(outputBuffer.data(), &outputSpec, 0);
    if (movie != nullptr) {
        result.exportError = static_cast<OSErr>(
            MovieExportToFile(exporter, &outputSpec, movie, nullptr, 0, GetMovieDuration(movie)));
        DisposeMovie(movie);
    }
    CloseComponent(exporter);
    return result;
}

} // namespace veltrano::platform::test
