// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "support/Files.h"
#include "support/StoredSettings.h"

namespace veltrano::test {
namespace {

namespace fs = std::filesystem;

// $TMPDIR comes first: runs that may crash point it at a folder they remove themselves.
std::vector<std::string> candidateBases(ScratchFolder::Place place) {
    std::vector<std::string> bases;
    const char *base = std::getenv("TMPDIR");
    // Only an absolute path is taken. An unset, empty or relative TMPDIR is passed over, so m_path
    // does not depend on the current directory.
    if (base != nullptr && base[0] == '/')
        bases.emplace_back(base);
    if (place == ScratchFolder::Place::Memory)
        bases.emplace_back("/dev/shm");
    bases.emplace_back("/tmp");
    return bases;
}

} // namespace

ScratchFolder::ScratchFolder(Place place) {
    const std::vector<std::string> bases = candidateBases(place);
    for (const std::string &base : bases) {
        // mkdtemp writes the folder's real name over the six X in place, so each base gets a
        // fresh, writable pattern.
        std::string pattern = base + "/veltrano-test-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
            return;
        }
    }
    // bases always ends with /tmp, so back() is valid here and names the last place tried.
    throw std::runtime_error("cannot make a scratch folder in " + bases.back());
}

ScratchFolder::~ScratchFolder() {
    // Failures land in this code instead of being thrown, since an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    // Tests make folders read-only; removing needs them writable again.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory() and permissions() both follow links, so without the symlink test a link
        // to a folder elsewhere would get that folder's mode changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    // The walk gives only what lies inside, so the top folder needs its own call.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string ScratchFolder::subfolder(std::string_view name) const {
    const std::string folder = file(name);
    fs::create_directories(folder);
    return folder;
}

std::string ScratchFolder::settingsFile() const {
    return settingsHome() + "/" + kSettingsFileName;
}

std::vector<std::string> ScratchFolder::entries() const {
    return folderEntries(m_path);
}

void ScratchFolder::openToOtherUsers() const {
    // mkdtemp makes the folder with mode 0700. This replaces the whole mode of the top folder
    // only; what lies inside keeps its own.
    fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

} // namespace veltrano::test
