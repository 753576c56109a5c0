// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Phones trim a clip by its edit lists, leaving the media whole: this rewrites a finished file's
// edit lists in place so every track shows its media without `start` seconds at the beginning
// and `end` seconds at the end, and the track and movie lengths say so.
#pragma once

#include <string>

namespace veltrano::clipgen {

// Empty on success, else what went wrong. Every track must have an edit list (the muxer's
// use_editlist option).
std::string trimEditLists(const std::string &path, double start, double end);

} // namespace veltrano::clipgen
