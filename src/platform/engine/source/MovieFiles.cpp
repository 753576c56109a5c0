// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/source/MovieFiles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano::platform::engine {
namespace {

// Turns native paths into absolute file references and keeps a table of open movie files under
// small numbers. makeFileSpec works on the path's text and does not look at the file;
// MovieFiles::open is where the file system decides, accepting regular files and explaining other
// kinds through notAFile. The table owns its descriptors: they stay valid until close or the
// destructor, and callers of descriptor must not close them.
std::string currentFolder() {
    std::string folder(4096, '\0');
    // ERANGE means the buffer was too small, so it doubles, from 4096 to 8192 and on. Any other
    // failure, such as a deleted folder, returns an empty string.
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        folder.resize(folder.size() * 2);
    }
    // Cuts the unused zero bytes off; otherwise absolutePath would append the file name behind
    // them.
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
    // The root folder already ends in a slash: "/" and "a.3gp" give "/a.3gp", while "/home" gives
    // "/home/a.3gp". Parts such as ".." are kept as they are.
    return folder + (folder.back() == '/' ? "" : "/") + path;
}

// What a path names when it is no regular file, for the reason.
const char *kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "no regular file";
}

EngineError notAFile(mode_t mode) {
    return engineError(S_ISDIR(mode) ? OSErr{notAFileErr} : OSErr{specialFileErr},
                       std::string("the path names ") + kindOf(mode) + ", not a movie file");
}

// The errno value arrives as an argument because the stat call below may overwrite errno itself.
EngineError openFailure(const std::string &path, int error) {
    struct stat status {};
    // A socket cannot be opened at all; say what it is rather than "no such device".
    if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return notAFile(status.st_mode);
    }
    const OSErr code = error == ENOENT ? OSErr{fnfErr} : osErrFromErrno(error, ioErr);
    return engineError(code, std::string("cannot open the file: ") + std::strerror(error));
}

} // namespace

EngineError makeFileSpec(const char *path, FSSpec &spec) {
    spec.path[0] = '\0'; // a reference that cannot be made names no file at all
    if (path[0] == '\0') {
        return engineError(bdNamErr, "the path is empty");
    }
    const std::string absolute = absolutePath(path);
    if (absolute.empty()) {
        return engineError(bdNamErr, "the current folder is unknown, so the relative path "
                                     "cannot be used");
    }
    // A path as long as the array is refused too, since the copy below includes the terminating
    // zero.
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

// Finds the lowest free number, so a closed file's number is used again: with 1, 2 and 4 taken it
// returns 3. Zero is never given out. The limit in open leaves at most 31999 entries here, so the
// result stays within 32000 and fits a short.
short MovieFiles::unusedRefNum() const {
    short refNum = 1;
    while (m_files.contains(refNum)) {
        ++refNum;
    }
    return refNum;
}

EngineError MovieFiles::open(const std::string &path, short &refNum) {
    if (m_files.size() >= 32000) {
        return engineError(ioErr, "too many movie files are open");
    }
    // Without blocking, so that a FIFO or a device is refused at once instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return openFailure(path, errno);
    }
    struct stat status {};
    // The check looks at the opened descriptor, not the path, so it judges the very file that will
    // be read even if the path is replaced meanwhile.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return notAFile(status.st_mode);
    }
    // Takes back only the non-blocking flag, which served the opening, and keeps the others.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Set only on success; after a failure the caller's number is unchanged.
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
    // Erased after the close, because the iterator supplies the descriptor. The number is free
    // again from here on.
    m_files.erase(file);
    return noError();
}

int MovieFiles::descriptor(short refNum) const {
    const auto file = m_files.find(refNum);
    return file == m_files.end() ? -1 : file->second.fd;
}

// Returns a copy, which stays usable after the file is closed.
std::string MovieFiles::path(short refNum) const {
    const auto file = m_files.find(refNum);
    return file == m_files.end() ? std::string{} : file->second.path;
}

} // namespace veltrano::platform::engine
