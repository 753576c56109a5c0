// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening movie files through the platform, the one way the convert command and the export job
// both use.
#pragma once

#include <vector>

#include "platform/QuickTime.h"

// The platform takes paths as writable, NUL-terminated buffers of at least 1024 bytes (more for a
// longer path); the text is not changed.
std::vector<char> MakePathBuffer(const char *path);

// The platform's reference to the file at `path`, also for a file that does not exist yet.
FSSpec MakeFileSpec(const char *path);

// The movie in the file at `path`, made active; null when the file does not open or holds no
// movie. The file itself is closed again before this returns: the movie works without it.
Movie OpenMovieAt(const char *path);
