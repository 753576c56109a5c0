/*
 * Builds a private folder tree for a test, offers helpers that fill and inspect it, and removes it
 * at the end. The constructor makes the root with its work, config and logs folders; launch() then
 * ties a source to that config folder and to a numbered log. An empty m_root means no root was
 * made, so the destructor has nothing to remove.
 */
#include "faults/Scratch.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace veltrano::faults {

namespace fs = std::filesystem;

Scratch::Scratch() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/veltrano-faults-XXXXXX";
    // mkdtemp writes the unique ending over the X's in place, so pattern holds the real path only
    // after this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
        return;
    }
    m_root = pattern;
    // Readable by the unprivileged user some tests run the program as.
    fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    for (const auto &folder : {work(), config(), m_root + "/logs"})
        fs::create_directory(folder);
}

Scratch::~Scratch() {
    if (m_root.empty())
        return;
    // The error_code overloads keep a cleanup error from throwing out of the destructor.
    std::error_code ignored;
    // Tests may leave folders read-only; removing needs them writable again.
    for (auto it = fs::recursive_directory_iterator(m_root, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // A folder is opened up before the increment that descends into it, so locked folders
        // inside locked folders are reached too. Links are skipped because fs::permissions follows
        // them and would change a folder outside the tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_root, ignored);
}

Launch Scratch::launch(const std::string &source) {
    Launch launch;
    launch.arguments = {source};
    launch.settingsHome = config();
    launch.logFile = m_root + "/logs/run-" + std::to_string(++m_runs) + ".log";
    return launch;
}

void makeClip(const std::string &path, const clipgen::ClipSpec &spec) {
    const auto result = clipgen::makeClip(spec, path);
    ASSERT_TRUE(result.ok) << "clipgen " << path << ": " << result.error;
}

clipgen::ClipSpec smallClip() {
    clipgen::ClipSpec spec;
    spec.video = clipgen::VideoCodec::Mpeg4;
    spec.audio = clipgen::AudioCodec::Aac;
    spec.seconds = 3;
    return spec;
}

clipgen::ClipSpec longClip() {
    clipgen::ClipSpec spec = smallClip();
    spec.seconds = 10;
    return spec;
}

std::string bigPictureSettings() {
    return "[EXPORT_SIZE]\nSIZE_INDEX=0\nX=1280\nY=960\n";
}

// A file that cannot be opened gives nullopt, an empty one an empty string, so callers can tell
// the two apart.
std::optional<std::string> fileBytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeBytes(const std::string &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    // Flushing first brings a failed write to light here; left to the stream's destructor, it
    // would go unnoticed.
    ASSERT_TRUE(file.flush()) << "cannot write " << path;
}

std::vector<std::string> entries(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<uid_t> unprivilegedUser() {
    if (::geteuid() != 0)
        return ::geteuid();
    const struct passwd *nobody = ::getpwnam("nobody");
    return nobody != nullptr ? std::optional<uid_t>(nobody->pw_uid) : std::nullopt;
}

void giveTo(const std::string &folder, uid_t user) {
    if (::geteuid() != 0)
        return;
    const struct passwd *account = ::getpwuid(user);
    const gid_t group = account != nullptr ? account->pw_gid : static_cast<gid_t>(user);
    std::error_code ignored;
    ::chown(folder.c_str(), user, group);
    // lchown changes a link itself, not its target, and the walk does not descend through linked
    // folders.
    for (const auto &entry : fs::recursive_directory_iterator(folder, ignored))
        ::lchown(entry.path().c_str(), user, group);
}

} // namespace veltrano::faults
