// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Signals during an export. SIGINT, SIGTERM and SIGHUP stop it the way its progress procedure's
// cancel does, so it leaves no partial file and the program ends normally (its settings written)
// with the status a shell expects of the signal; one the process was started ignoring (nohup)
// stays ignored. SIGXFSZ is ignored meanwhile: a file size limit then fails the write with "File
// too large" instead of killing the process with nothing said.
#pragma once

namespace veltrano::platform::engine {

class InterruptionScope {
public:
    InterruptionScope();  // installs the handlers, keeping the previous ones
    ~InterruptionScope(); // puts the previous ones back
    InterruptionScope(const InterruptionScope &) = delete;
    InterruptionScope &operator=(const InterruptionScope &) = delete;
};

// The signal that asked the running export to stop, 0 when none did. The handler only records
// it; the export looks at it where it calls the progress procedure.
int interruptingSignal();

} // namespace veltrano::platform::engine
