// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling: turns decoded pictures into the output's: 4:2:0 planar in the video range, the output
// size, square pixels, upright (the display rotation applied). A picture that already fits is
// passed on by reference; the ones it makes come from a pool.
#pragma once

#include <memory>

#include "platform/engine/Ffmpeg.h"
#include "platform/engine/picture/PicturePool.h"

namespace veltrano::platform::engine {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size pictures are scaled to so that turning them clockwise by `rotation` makes them
// `turned`.
PictureSize unturnedSize(PictureSize turned, int rotation);

class PictureConverter {
public:
    // `rotation`: the clockwise quarter turn to apply (0, 90, 180, 270). `pictures`: where the
    // pictures it hands out come from (of the output size), shared by the converters that work
    // side by side; one of its own when null.
    PictureConverter(int outputWidth, int outputHeight, int rotation, int threads,
                     std::shared_ptr<PicturePool> pictures = nullptr);

    FramePtr convert(const AVFrame &picture, EngineError &error);

private:
    bool fits(const AVFrame &picture) const;
    // Exactly four times the scaled size each way, in the video range: halved twice.
    bool quarters(const AVFrame &picture) const;
    EngineError prepareScaler(const AVFrame &picture);
    FramePtr scale(const AVFrame &picture, EngineError &error);
    PicturePool &scaledPool();

    int m_scaledWidth; // before the rotation
    int m_scaledHeight;
    int m_rotation;
    int m_threads;
    std::shared_ptr<PicturePool> m_pictures; // handed out
    std::unique_ptr<PicturePool> m_unturned; // scaled, before the turn, when there is one
    std::unique_ptr<PicturePool> m_halves;   // the first halving of a quarter
    ScalerPtr m_scaler;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_sourceFormat = AV_PIX_FMT_NONE;
    bool m_sourceFullRange = false;
};

} // namespace veltrano::platform::engine
