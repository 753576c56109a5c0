// A scratch folder with its own settings folder, clips made with the fixture maker, and small
// helpers to read the settings file the program wrote.
#pragma once

#include <filesystem>
#include <string>

#include "clipgen/ClipGen.h"

namespace veltrano::e2e {

class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const std::filesystem::path &folder() const { return m_folder; }
    std::string settingsFolder() const { return (m_folder / "config").string(); }
    std::string settingsFile() const { return settingsFolder() + "/VELTRANODlg.ini"; }

    // Makes a clip named `name` in the folder; an empty path when the fixture maker failed.
    std::string makeClip(const std::string &name, const clipgen::ClipSpec &spec) const;
    std::string writeFile(const std::string &name, const std::string &content) const;

    // Writes the settings file.
    void storeSettings(const std::string &content) const;
    // The integer the settings file holds for section/key, `fallback` when absent.
    int stored(const char *section, const char *key, int fallback = -9999) const;

private:
    std::filesystem::path m_folder;
};

// Every file in the folder and below, for "nothing else was written" checks.
std::string listing(const std::filesystem::path &folder);

std::string readFile(const std::string &path);

} // namespace veltrano::e2e
