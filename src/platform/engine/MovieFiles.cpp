/*
 * Keeps a table of movie files opened read-only, each under a small positive reference number, and
 * turns paths into absolute ones for an FSSpec. Opening enters the descriptor and its path
 * together, and the lookups answer from that entry until it is closed. The table owns the
 * descriptors: whatever is still open is closed with it. A number freed by closing may be given to
 * the next file, so it must not be used afterwards.
 */
#include "platform/engine/MovieFiles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano::platform::engine {
namespace {

std::string currentFolder() {
    std::string folder(4096, '\0');
    // getcwd reports ERANGE when the buffer is too small, so the buffer doubles until the folder
    // fits; another error gives an empty string, which callers take as unknown.
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

std::string absolutePath(const char *path) {
    if (path[0] == '/') {
        return path;
    }
    std::string folder = currentFolder();
    if (folder.empty()) {
        return {};
    }
    // Only the root folder ends in a slash: "a.mov" becomes "/a.mov" there and "/home/a.mov" in
    // "/home".
    return folder + (folder.back() == '/' ? "" : "/") + path;
}

EngineError openFailure(int error) {
    const OSErr code = error == ENOENT ? OSErr{fnfErr} : osErrFromErrno(error, ioErr);
    return engineError(code, std::string("cannot open the file: ") + std::strerror(error));
}

} // namespace

EngineError makeFileSpec(const char *path, FSSpec &spec) {
    if (path[0] == '\0') {
        return engineError(bdNamErr, "the path is empty");
    }
    const std::string absolute = absolutePath(path);
    if (absolute.empty()) {
        return engineError(bdNamErr, "the current folder is unknown, so the relative path "
                                     "cannot be used");
    }
    // A path exactly as long as the field is refused too, because the copy below includes the
    // terminating zero.
    if (absolute.size() >= sizeof spec.path) {
        return engineError(bdNamErr, "the path is too long");
    }
    std::memcpy(spec.path, absolute.c_str(), absolute.size() + 1);
    return noError();
}

MovieFiles::~MovieFiles() {
    for (const auto &[refNum, file] : m_files) {
        ::close(file.fd);
    }
}

short MovieFiles::unusedRefNum() const {
    short refNum = 1;
    // The lowest free number is taken: with 1 and 3 in use the answer is 2. The limit on open
    // files keeps the search within a short.
    while (m_files.contains(refNum)) {
        ++refNum;
    }
    return refNum;
}

EngineError MovieFiles::open(const std::string &path, short &refNum) {
    if (m_files.size() >= 32000) {
        return engineError(ioErr, "too many movie files are open");
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return openFailure(errno);
    }
    struct stat status {};
    // A folder can be opened read-only without an error, so it is only found here. The descriptor
    // is not in the table yet and has to be closed by hand.
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd);
        return engineError(notAFileErr, "the path names a folder, not a movie file");
    }
    refNum = unusedRefNum();
    m_files.emplace(refNum, OpenFile{fd, path});
    return noError();
}

EngineError MovieFiles::close(short refNum) {
    const auto file = m_files.find(refNum);
    if (file == m_files.end()) {
        return engineError(paramErr, "no movie file is open under that reference number");
    }
    ::close(file->second.fd);
    m_files.erase(file);
    return noError();
}

int MovieFiles::descriptor(short refNum) const {
    const auto file = m_files.find(refNum);
    return file == m_files.end() ? -1 : file->second.fd;
}

std::string MovieFiles::path(short refNum) const {
    const auto file = m_files.find(refNum);
    return file == m_files.end() ? std::string{} : file->second.path;
}

} // namespace veltrano::platform::engine
