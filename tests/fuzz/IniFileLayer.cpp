#include "fuzz/IniFileLayer.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include <unistd.h>

#include "win32/profile/IniDocument.h"
#include "win32/profile/ProfileInteger.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::fuzz {
namespace {

constexpr INT kDefault = -12345;

// One folder per process, in memory where the machine offers it: the fuzzer writes a file per
// input, and a disk would make that the slowest part of the run.
class ScratchFolder {
public:
    ScratchFolder() {
        const char *tmpdir = std::getenv("TMPDIR");
        for (const char *base : {"/dev/shm", tmpdir, "/tmp"}) {
            if (base == nullptr)
                continue;
            std::string pattern = std::string(base) + "/veltrano-fuzz-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) {
                m_path = pattern;
                break;
            }
        }
    }
    ~ScratchFolder() {
        if (m_path.empty())
            return;
        ::unlink(file().c_str());
        ::rmdir(m_path.c_str());
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool ok() const { return !m_path.empty(); }
    std::string file() const { return m_path + "/fuzz.ini"; }

private:
    std::string m_path;
};

const ScratchFolder &scratch() {
    static const ScratchFolder folder;
    return folder;
}

bool holdsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

bool writeBytes(const std::string &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    return static_cast<bool>(file.flush());
}

std::optional<std::string> readBytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void checkIntegerRead(const Edit &edit, const std::string &path, Violations &out) {
    const win32::profile::IniDocument document(edit.text);
    const auto text = document.value(edit.section, edit.key);
    const auto number = text ? win32::profile::parseProfileInteger(*text) : std::nullopt;
    const UINT expected = number.value_or(static_cast<UINT>(kDefault));
    if (GetPrivateProfileIntA(edit.section.c_str(), edit.key.c_str(), kDefault, path.c_str()) !=
        expected)
        out.push_back("GetPrivateProfileIntA disagrees with the text's value");
}

void checkWrite(const Edit &edit, const std::string &path, Violations &out) {
    win32::profile::IniDocument expected(edit.text);
    const bool accepted = expected.setValue(edit.section, edit.key, edit.value);
    const BOOL written = WritePrivateProfileStringA(edit.section.c_str(), edit.key.c_str(),
                                                    edit.value.c_str(), path.c_str());
    if ((written != FALSE) != accepted)
        out.push_back(accepted ? "WritePrivateProfileStringA refused an edit the text takes"
                               : "WritePrivateProfileStringA took an edit the text refuses");
    const auto bytes = readBytes(path);
    if (!bytes || *bytes != (written ? expected.bytes() : edit.text))
        out.push_back("the file does not hold what the edit made of the text");
}

} // namespace

void checkFileLayer(const Edit &edit, Violations &out) {
    if (holdsNul(edit.section) || holdsNul(edit.key) || holdsNul(edit.value))
        return;
    if (!scratch().ok() || !writeBytes(scratch().file(), edit.text)) {
        out.push_back("no scratch file could be written");
        return;
    }
    checkIntegerRead(edit, scratch().file(), out);
    checkWrite(edit, scratch().file(), out);
}

} // namespace veltrano::fuzz
