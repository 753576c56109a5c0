// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The export takes SIGINT, SIGTERM and SIGHUP (and ignores SIGXFSZ) only while it runs: after it,
// whatever was there before is back, so a signal while the program goes on (a failure box, the
// settings being written) ends it as usual.
#include <csignal>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

namespace {

using namespace veltrano::platform::test;
using namespace veltrano::test;

constexpr int kTaken[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void ownHandler(int) {}
extern "C" void ownInformedHandler(int, siginfo_t *, void *) {}

enum class Before { OwnHandler, Default, Ignored };

// What the process had for each signal before: its own handler (plain or with SA_SIGINFO, a mask
// and flags), the default or ignored.
struct sigaction disposition(Before before, int signal) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    switch (before) {
    case Before::OwnHandler:
        if (signal == SIGHUP) {
            action.sa_sigaction = ownInformedHandler;
            action.sa_flags = SA_SIGINFO | SA_NODEFER;
        } else {
            action.sa_handler = ownHandler;
            action.sa_flags = SA_RESTART;
            sigaddset(&action.sa_mask, SIGUSR1);
        }
        break;
    case Before::Default:
        action.sa_handler = SIG_DFL;
        break;
    case Before::Ignored:
        action.sa_handler = SIG_IGN;
        break;
    }
    return action;
}

std::string describe(const struct sigaction &action) {
    std::ostringstream text;
    if (action.sa_handler == SIG_DFL)
        text << "default";
    else if (action.sa_handler == SIG_IGN)
        text << "ignored";
    else if ((action.sa_flags & SA_SIGINFO) != 0)
        text << (action.sa_sigaction == ownInformedHandler ? "own informed handler" : "another");
    else
        text << (action.sa_handler == ownHandler ? "own handler" : "another handler");
    text << ", flags " << std::hex << action.sa_flags << ", mask" << std::dec;
    for (int signal = 1; signal < SIGRTMIN; ++signal)
        if (sigismember(&action.sa_mask, signal) == 1)
            text << " " << signal;
    return text.str();
}

std::string current(int signal) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return describe(action);
}

// Puts the test runner's own dispositions back afterwards.
class SignalsRestored {
public:
    SignalsRestored() {
        for (std::size_t i = 0; i < std::size(kTaken); ++i)
            sigaction(kTaken[i], nullptr, &m_saved[i]);
    }
    ~SignalsRestored() {
        for (std::size_t i = 0; i < std::size(kTaken); ++i)
            sigaction(kTaken[i], &m_saved[i], nullptr);
    }

private:
    struct sigaction m_saved[std::size(kTaken)];
};

OSErr cancel(Movie, short message, short, Fixed, long) {
    return message == movieProgressUpdatePercent ? userCanceledErr : noErr;
}

struct Ending {
    const char *name;
    const char *output; // in the scratch folder
    MovieProgressUPP progress;
    OSErr expected;
};

TEST(SignalHandlers, AfterTheExportWhatWasThereBeforeIsBack) {
    const SignalsRestored restored;
    ScratchFolder folder;
    veltrano::clipgen::ClipSpec spec;
    spec.seconds = 1.0;
    const std::string source = makeClip(folder.file("clip.3gp"), spec);
    ASSERT_FALSE(source.empty());
    const Ending endings[] = {
        {"written", "clip.3gp.AVI", nullptr, noErr},
        {"cancelled", "clip.3gp.AVI", cancel, userCanceledErr},
        {"failed", "missing/clip.3gp.AVI", nullptr, dirNFErr},
    };
    for (const Before before : {Before::OwnHandler, Before::Default, Before::Ignored}) {
        for (const Ending &ending : endings) {
            SCOPED_TRACE(testing::Message() << ending.name << ", before: " << int(before));
            std::string expected[std::size(kTaken)];
            for (std::size_t i = 0; i < std::size(kTaken); ++i) {
                const struct sigaction action = disposition(before, kTaken[i]);
                ASSERT_EQ(sigaction(kTaken[i], &action, nullptr), 0);
                expected[i] = current(kTaken[i]);
            }
            const ExportResult result =
                convertMovie(source, folder.file(ending.output), 88, 72, ending.progress);
            ASSERT_EQ(result.exportError, ending.expected);
            for (std::size_t i = 0; i < std::size(kTaken); ++i)
                EXPECT_EQ(current(kTaken[i]), expected[i]) << strsignal(kTaken[i]);
        }
    }
}

} // namespace
