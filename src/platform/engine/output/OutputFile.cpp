// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/output/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/output/HiddenFiles.h"

namespace veltrano::platform::engine {
namespace {

constexpr mode_t kFileMode = 0666; // narrowed by the umask, as for any new file

EngineError systemError(const std::string &what, int error, OSErr fallback) {
    return engineError(osErrFromErrno(error, fallback), what + ": " + std::strerror(error));
}

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::pair<std::string, std::string> splitPath(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool unnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

OutputFile::OutputFile(std::string name, int folderFd)
    : m_name(std::move(name)), m_folderFd(folderFd) {}

OutputFile::~OutputFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_committed && !m_hiddenName.empty()) {
        unlinkat(m_folderFd, m_hiddenName.c_str(), 0);
    }
    ::close(m_folderFd);
}

std::unique_ptr<OutputFile> OutputFile::create(const std::string &target, EngineError &error,
                                               Temporary temporary) {
    const auto [folder, name] = splitPath(target);
    if (name.empty()) {
        error = engineError(bdNamErr, "the output path names no file");
        return nullptr;
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        const int cause = errno;
        error = cause == ENOENT ? engineError(dirNFErr, "the output folder does not exist")
                                : systemError("cannot open the output folder", cause, permErr);
        return nullptr;
    }
    std::unique_ptr<OutputFile> file(new OutputFile(name, folderFd));
    removeStaleTemporaryFiles(folderFd);
    error = file->checkOlderFile();
    if (!error.failed()) {
        error = temporary == Temporary::Unnamed ? file->openUnnamed() : file->openHidden();
    }
    if (!error.failed()) {
        error = file->prepareOpened();
    }
    return error.failed() ? nullptr : std::move(file);
}

// What stands at the output name is looked at before any work: a rename would replace a
// read-only file or another user's file without asking, and a folder would fail only at the end.
EngineError OutputFile::checkOlderFile() {
    struct stat status {};
    if (fstatat(m_folderFd, m_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENAMETOOLONG) {
            return engineError(bdNamErr, "the output file's name is too long");
        }
        return errno == ENOENT ? noError()
                               : systemError("cannot look at the output name", errno, permErr);
    }
    if (S_ISDIR(status.st_mode)) {
        return engineError(notAFileErr, "a folder has the output file's name");
    }
    if (status.st_uid != geteuid()) {
        return engineError(permErr, "the file of the output's name belongs to another user");
    }
    if (S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) == 0) {
        return engineError(permErr, "the older output file is read-only");
    }
    m_olderMode = S_ISREG(status.st_mode) ? status.st_mode & 07777 : 0;
    return noError();
}

// The new file keeps an older output's permissions, and is locked so that no later export takes
// it for a killed one's.
EngineError OutputFile::prepareOpened() {
    if (m_olderMode != 0) {
        // A file system without Unix modes (an SD card's FAT) refuses this; the file then has
        // the modes that file system gives every file, as the older one had.
        fchmod(m_fd, m_olderMode);
    }
    if (!lockTemporaryFile(m_fd)) {
        return systemError("cannot lock the temporary output file", errno, ioErr);
    }
    return noError();
}

EngineError OutputFile::openUnnamed() {
    m_fd = openat(m_folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kFileMode);
    if (m_fd >= 0) {
        return noError();
    }
    if (unnamedUnsupported(errno)) {
        return openHidden();
    }
    return systemError("cannot write in the output folder", errno, permErr);
}

EngineError OutputFile::openHidden() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = hiddenTemporaryName();
        m_fd = openat(m_folderFd, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC,
                      kFileMode & ~currentUmask());
        if (m_fd >= 0) {
            m_hiddenName = name;
            return noError();
        }
        if (errno != EEXIST) {
            return systemError("cannot write in the output folder", errno, permErr);
        }
    }
    return engineError(ioErr, "cannot find a free temporary name in the output folder");
}

EngineError OutputFile::linkUnnamed(const std::string &name) {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    if (linkat(AT_FDCWD, self.c_str(), m_folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return noError();
    }
    return systemError("cannot give the output file its name (linkat)", errno, ioErr);
}

EngineError OutputFile::commit() {
    if (fsync(m_fd) != 0) {
        return systemError("cannot write the output file to disk (fsync)", errno, ioErr);
    }
    if (m_hiddenName.empty()) {
        // A link cannot replace a file, so the unnamed file gets a hidden name first and that
        // name is renamed over the target in one step.
        const std::string name = hiddenTemporaryName();
        if (EngineError error = linkUnnamed(name); error.failed()) {
            return error;
        }
        m_hiddenName = name;
    }
    if (renameat(m_folderFd, m_hiddenName.c_str(), m_folderFd, m_name.c_str()) != 0) {
        return systemError("cannot give the output file its name (rename)", errno, ioErr);
    }
    m_committed = true;
    // The file is complete and in place; some file systems cannot sync a folder, which costs
    // only the rename's durability, so its result does not fail the export.
    fsync(m_folderFd);
    return noError();
}

} // namespace veltrano::platform::engine
