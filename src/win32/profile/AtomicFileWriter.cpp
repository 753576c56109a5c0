#include "win32/profile/AtomicFileWriter.h"

#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/profile/UniqueFd.h"

namespace veltrano::win32::profile {
namespace {

constexpr int kNameAttempts = 32;
constexpr std::size_t kLongestKeptName = 200; // leaves room within NAME_MAX for the decoration

// A hidden name next to the target, so a file left by a crash is recognisable and out of sight.
std::string temporaryName(const std::string &name) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device entropy;
    std::string suffix(8, ' ');
    for (char &c : suffix)
        c = kAlphabet[entropy() % kAlphabet.size()];
    return "." + name.substr(0, kLongestKeptName) + "." + suffix;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// The temporary file, removed again unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(int folderFd, const std::string &target) : m_folderFd(folderFd) {
        for (int attempt = 0; attempt < kNameAttempts && !m_fd; ++attempt) {
            m_name = temporaryName(target);
            // 0666 lets the umask and the folder's default ACL decide, as for any new file.
            m_fd = UniqueFd(::openat(folderFd, m_name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
            if (!m_fd && errno != EEXIST)
                break;
        }
        m_created = static_cast<bool>(m_fd);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() {
        if (m_created && !m_renamed)
            ::unlinkat(m_folderFd, m_name.c_str(), 0);
    }

    bool fill(std::string_view bytes, std::optional<mode_t> mode) {
        return m_fd && writeAll(m_fd.get(), bytes) && (!mode || ::fchmod(m_fd.get(), *mode) == 0) &&
               ::fsync(m_fd.get()) == 0 && m_fd.close();
    }

    bool renameOver(const std::string &target) {
        m_renamed = ::renameat(m_folderFd, m_name.c_str(), m_folderFd, target.c_str()) == 0;
        return m_renamed;
    }

private:
    int m_folderFd;
    std::string m_name;
    UniqueFd m_fd;
    bool m_created = false;
    bool m_renamed = false;
};

} // namespace

bool replaceFileAtomically(int folderFd, const std::string &name, std::string_view bytes,
                           std::optional<mode_t> mode) {
    TemporaryFile temporary(folderFd, name);
    if (!temporary.fill(bytes, mode) || !temporary.renameOver(name))
        return false;
    // The new file is in place; a failing folder sync only leaves the rename's durability to the
    // file system, and the key does hold its new value, so it is not reported as a failure.
    ::fsync(folderFd);
    return true;
}

} // namespace veltrano::win32::profile
