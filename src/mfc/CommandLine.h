// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as Windows hands it to a program: the arguments after the program's name,
// joined with single blanks, each argument that is empty or holds a blank, a tab or a quote in
// double quotes. So a dropped path with blanks arrives quoted, as on Windows.
#pragma once

#include <string>

namespace veltrano::mfc {

std::string joinCommandLine(int argc, const char *const *argv);
// The program's file name without its folder and extension ("veltrano" for /usr/bin/veltrano).
std::string executableName(const char *argv0);

} // namespace veltrano::mfc
