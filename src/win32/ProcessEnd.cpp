// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include <unistd.h>

#include "win32/Sanitizers.h"
#include "win32/WinHost.h"

#if defined(VELTRANO_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace veltrano::win32 {

void endProcess(int exitCode) {
    std::fflush(nullptr);
#if defined(VELTRANO_LEAK_CHECKER)
    // The leak check runs at exit, which is skipped here.
    __lsan_do_leak_check();
#endif
    // _exit, not _Exit: the race detector's runtime puts its verdict into the exit status of the
    // one and never sees the other.
    ::_exit(exitCode);
}

} // namespace veltrano::win32
