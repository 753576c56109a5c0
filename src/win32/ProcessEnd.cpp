#include <cstdio>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "win32/WinHost.h"

namespace veltrano::win32 {

void endProcess(int exitCode) {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check runs at exit, which is skipped here.
    __lsan_do_leak_check();
#endif
    // _exit, not _Exit: the race detector's runtime puts its verdict into the exit status of the
    // one and never sees the other.
    ::_exit(exitCode);
}

} // namespace veltrano::win32
