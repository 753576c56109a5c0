// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The record behind a Movie handle: the source's own descriptor (the movie outlives its movie
// file), what the probe learnt of it, and the demuxer that probed it until something reads
// through it.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/source/Demuxer.h"
#include "platform/engine/source/MovieProbe.h"

struct MovieRecord {
    std::string path;
    int fd = -1;
    veltrano::platform::engine::MovieInfo info;
    long long size = -1; // the file's when the movie was made; -1 when unknown
    // Unread, on a descriptor of its own: the program opens a source for its size and again for
    // the export, and the second open and then the export take it instead of probing again.
    std::unique_ptr<veltrano::platform::engine::Demuxer> probed;
};
