// Scaling: turns decoded pictures into the output's: 4:2:0 planar in the video range, the output
// size, square pixels, upright (the display rotation applied). A picture that already fits is
// passed on by reference.
#pragma once

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

class PictureConverter {
public:
    // `rotation`: the clockwise quarter turn to apply (0, 90, 180, 270).
    PictureConverter(int outputWidth, int outputHeight, int rotation, int threads);

    FramePtr convert(const AVFrame &picture, EngineError &error);

private:
    bool fits(const AVFrame &picture) const;
    EngineError prepareScaler(const AVFrame &picture);
    FramePtr scale(const AVFrame &picture, EngineError &error);

    int m_scaledWidth; // before the rotation
    int m_scaledHeight;
    int m_rotation;
    int m_threads;
    ScalerPtr m_scaler;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_sourceFormat = AV_PIX_FMT_NONE;
    bool m_sourceFullRange = false;
};

// A new picture: `picture` (4:2:0 planar, even sides) turned clockwise by 90, 180 or 270
// degrees.
FramePtr rotatePicture(const AVFrame &picture, int rotation, EngineError &error);

} // namespace veltrano::platform::engine
