// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden names an export's temporary file takes in the output folder. They are short and
// the program's own, whatever the output is called, so they never make a name too long and a
// file that a killed export left (SIGKILL, a power loss) is recognised by a later one.
#pragma once

#include <string>

namespace veltrano::platform::engine {

// A fresh hidden name carrying this process's id: ".veltrano-PID-XXXXXXXX.tmp".
std::string hiddenTemporaryName();

// Whether `name` is a hidden name of ours; `pid` gets the id it carries.
bool isHiddenTemporaryName(const std::string &name, long &pid);

// Locks the open temporary file for as long as it stays open: a later export takes a hidden
// file whose lock it can have for a killed run's.
bool lockTemporaryFile(int fd);

// Removes the hidden files in the open folder that killed exports of this user left: those
// whose process is gone and whose lock nobody holds. A running export's file is never touched.
void removeStaleTemporaryFiles(int folderFd);

} // namespace veltrano::platform::engine
