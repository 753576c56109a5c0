// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/run/Interruption.h"

#include <atomic>
#include <csignal>

namespace veltrano::platform::engine {
namespace {

constexpr int kStopping[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only store lock-free");

// There is one saved set for the whole process, so scopes must not overlap: a second would save
// the first's handlers over the ones to be put back.
struct sigaction g_previous[std::size(kStopping)];
struct sigaction g_previousFileSize;

extern "C" void recordSignal(int signal) {
    g_signal.store(signal, std::memory_order_relaxed);
}

} // namespace

InterruptionScope::InterruptionScope() {
    // Cleared before the handlers go in, so a signal recorded during an earlier export cannot stop
    // this one. The destructor leaves the value, so it can still be read after the scope ends.
    g_signal.store(0);
    struct sigaction stop {};
    stop.sa_handler = recordSignal;
    sigemptyset(&stop.sa_mask);
    // Reads and writes that a signal interrupts are resumed where the system allows it instead of
    // failing with EINTR.
    stop.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopping); ++i) {
        sigaction(kStopping[i], nullptr, &g_previous[i]);
        // One ignored from the start stays so: `nohup` keeps a hangup from stopping the export.
        if (g_previous[i].sa_handler != SIG_IGN) {
            sigaction(kStopping[i], &stop, nullptr);
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &g_previousFileSize);
}

InterruptionScope::~InterruptionScope() {
    for (std::size_t i = 0; i < std::size(kStopping); ++i) {
        sigaction(kStopping[i], &g_previous[i], nullptr);
    }
    sigaction(SIGXFSZ, &g_previousFileSize, nullptr);
}

int interruptingSignal() {
    return g_signal.load(std::memory_order_relaxed);
}

} // namespace veltrano::platform::engine
