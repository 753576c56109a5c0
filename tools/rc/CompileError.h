// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A fault in the script, reported as "file:line: message". It stays inside the compiler: main
// turns it into the message and a failing exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrano::rc {

struct SourcePlace {
    std::string file;
    int line = 0;
};

class CompileError : public std::runtime_error {
public:
    CompileError(const SourcePlace &place, const std::string &message)
        : std::runtime_error(place.file + ":" + std::to_string(place.line) + ": " + message) {}
};

} // namespace veltrano::rc
