// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The record behind a Movie handle: the source's own descriptor (the movie outlives its movie
// file) and what the probe learnt of it.
#pragma once

#include <string>

#include "platform/engine/MovieProbe.h"

struct MovieRecord {
    std::string path;
    int fd = -1;
    veltrano::platform::engine::MovieInfo info;
    long long size = -1; // the file's when the movie was made; -1 when unknown
};
