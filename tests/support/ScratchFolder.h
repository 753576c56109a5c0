// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh private folder for one test, removed with everything in it at the end (read-only
// folders a test left behind included).
//
//     ScratchFolder scratch;                       // in $TMPDIR when absolute, else /tmp
//     writeBytes(scratch.file("clip.3gp"), bytes);  // a path inside it
//     scratch.settingsHome();                      // "config", made on first use: XDG_CONFIG_HOME
//     scratch.settingsFile();                      // the program's settings file in it
//
// Place::Memory puts it in /dev/shm, when $TMPDIR is not set and the machine has it: fuzzers
// write a file per input.
// Throws std::runtime_error when no folder can be made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::test {

class ScratchFolder {
public:
    enum class Place { Disk, Memory };

    explicit ScratchFolder(Place place = Place::Disk);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }
    // The folder `name` inside, made (with its parents) when missing.
    std::string subfolder(std::string_view name) const;
    std::string settingsHome() const { return subfolder("config"); }
    std::string settingsFile() const;
    // The names directly inside, sorted; hidden ones included.
    std::vector<std::string> entries() const;
    // Lets other users reach what is inside (mode 0755), for runs as an unprivileged user.
    void openToOtherUsers() const;

private:
    std::string m_path;
};

} // namespace veltrano::test
