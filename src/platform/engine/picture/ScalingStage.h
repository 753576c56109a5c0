// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling on a thread of its own, between the video's reader and the calling thread, when one
// encoder context works there: with processors for every stage the reader then only decodes and
// the calling thread only encodes.
#pragma once

#include "platform/engine/Pipeline.h"
#include "platform/engine/picture/PictureConverter.h"

namespace veltrano::platform::engine {

class ScalingStage {
public:
    ScalingStage(PictureConverter &scaler, SourceQueue &decoded, SourceQueue &scaled)
        : m_scaler(scaler), m_decoded(decoded), m_scaled(scaled) {}

    // The thread's work: scales the decoded pictures and passes every item on, in order, until
    // the End item (which it passes on too) or until the scaled queue is abandoned, which it
    // passes back to the reader. A failure to scale ends the video with that error.
    void run();

private:
    bool pass(SourceItem item);

    PictureConverter &m_scaler;
    SourceQueue &m_decoded;
    SourceQueue &m_scaled;
};

} // namespace veltrano::platform::engine
