#include "E2eFixture.h"

#include "win32/profile/WinProfile.h"

namespace veltrano::e2e {

int stored(const test::ScratchFolder &scratch, const char *section, const char *key, int fallback) {
    return static_cast<int>(
        GetPrivateProfileIntA(section, key, fallback, scratch.settingsFile().c_str()));
}

} // namespace veltrano::e2e
