#include "E2eFixture.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "win32/profile/WinProfile.h"

namespace veltrano::e2e {

Scratch::Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrano-e2e-XXXXXX").string();
    m_folder = mkdtemp(pattern.data());
    std::filesystem::create_directories(settingsFolder());
}

Scratch::~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string Scratch::makeClip(const std::string &name, const clipgen::ClipSpec &spec) const {
    const std::string path = (m_folder / name).string();
    return clipgen::makeClip(spec, path).ok ? path : std::string();
}

std::string Scratch::writeFile(const std::string &name, const std::string &content) const {
    const std::string path = (m_folder / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

void Scratch::storeSettings(const std::string &content) const {
    std::ofstream(settingsFile(), std::ios::binary) << content;
}

int Scratch::stored(const char *section, const char *key, int fallback) const {
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, settingsFile().c_str()));
}

std::string listing(const std::filesystem::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(entry.path(), folder).string());
    std::string text;
    for (const std::string &name : names)
        text += name + "\n";
    return text;
}

std::string readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace veltrano::e2e
