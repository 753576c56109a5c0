// A scratch folder for one fault test: a work folder for sources and outputs, a settings home,
// and logs kept apart from both, so "nothing else was left" can be checked folder by folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "clipgen/ClipGen.h"
#include "faults/Subprocess.h"

namespace veltrano::faults {

class Scratch {
public:
    Scratch();
    ~Scratch(); // removes everything
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const std::string &root() const { return m_root; }
    std::string work() const { return m_root + "/work"; }
    std::string config() const { return m_root + "/config"; }
    std::string settingsFile() const { return config() + "/VELTRANODlg.ini"; }

    // A launch that converts `source` with this folder's settings home and a fresh log.
    Launch launch(const std::string &source);

private:
    std::string m_root;
    int m_runs = 0;
};

// Makes the clip at `path` with the fixture maker; fails the test when it cannot.
void makeClip(const std::string &path, const clipgen::ClipSpec &spec);

// A short, small clip: quick to convert, its output far larger than a few kilobytes.
clipgen::ClipSpec smallClip();
// A clip whose conversion lasts long enough to be interrupted (with bigPictureSettings()).
clipgen::ClipSpec longClip();
// Settings that blow every picture up to 1280x960, which makes an export slow.
std::string bigPictureSettings();

std::optional<std::string> fileBytes(const std::string &path);
void writeBytes(const std::string &path, const std::string &bytes);
// The names in the folder, sorted; hidden ones included.
std::vector<std::string> entries(const std::string &folder);

// Who to run as so that file permissions hold: ourselves when we are not root, else nobody.
// Nothing when we are root and there is no such user.
std::optional<uid_t> unprivilegedUser();
// Hands the folder and everything in it to `user` (a no-op unless we are root).
void giveTo(const std::string &folder, uid_t user);

} // namespace veltrano::faults
