// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mfc/CommandLine.h"

#include <filesystem>

namespace veltrano::mfc {

std::string joinCommandLine(int argc, const char *const *argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i] ? argv[i] : "";
        // A quote is an ordinary character of a Linux file name: wrapping keeps it when the
        // program strips the wrapping quotes.
        bool quote = argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
        if (i > 1) {
            line += ' ';
        }
        line += quote ? '"' + argument + '"' : argument;
    }
    return line;
}

std::string executableName(const char *argv0) {
    std::string name = argv0 && *argv0 ? std::filesystem::path(argv0).stem().string() : "";
    return name.empty() ? "veltrano" : name;
}

} // namespace veltrano::mfc
