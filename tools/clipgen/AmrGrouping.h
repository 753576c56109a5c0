// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Phones store several AMR frames in one sample, but libavformat's 3GP muxer takes one frame per
// sample. This rewrites a finished file's AMR track so consecutive frames of each chunk share a
// sample (the media data stays where it is; only the sample tables change).
#pragma once

#include <string>

namespace veltrano::clipgen {

// Empty on success, else what went wrong. The file's index must follow its media data (the
// muxer's default). `markAsSmv` also relabels the track as 3GPP2 SMV ('ssmv'), which no muxer
// writes and no decoder reads.
std::string groupAmrSamples(const std::string &path, bool markAsSmv);

} // namespace veltrano::clipgen
