// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a fault test asks of the files the program leaves behind.
#pragma once

#include <string>

namespace veltrano::faults {

// Empty when `path` is a finished AVI file: a RIFF 'AVI ' whose size field covers the whole file
// and that ends with its index, which the muxer writes last; else what is wrong with it.
std::string aviProblem(const std::string &path);

// The number of video frames in a finished AVI file's index; -1 when there is no index.
int aviVideoFrames(const std::string &path);

} // namespace veltrano::faults
