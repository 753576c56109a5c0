// The display rotation of portrait phone clips, done on the scaled picture (the smaller one).
#include "platform/engine/PictureConverter.h"

namespace veltrano::platform::engine {
namespace {

// The stride counts bytes from one row to the next and may exceed width, so rows are reached
// through it and the padding is never copied.
struct Plane {
    const std::uint8_t *data;
    int stride;
    int width;
    int height;
};

struct TargetPlane {
    std::uint8_t *data;
    int stride;
};

// Source pixel shown at target (row, column) after a clockwise turn.
void rotatePlane(const Plane &source, const TargetPlane &target, int rotation) {
    const int width = source.width;
    const int height = source.height;
    // A quarter turn swaps the sides, a half turn keeps them: 4 wide by 2 high becomes 2 wide by 4
    // high at 90 or 270.
    const int targetRows = rotation == 180 ? height : width;
    const int targetColumns = rotation == 180 ? width : height;
    for (int row = 0; row < targetRows; ++row) {
        std::uint8_t *out = target.data + static_cast<std::ptrdiff_t>(row) * target.stride;
        for (int column = 0; column < targetColumns; ++column) {
            int sourceRow = 0;
            int sourceColumn = 0;
            // With a source 4 wide and 2 high, target (0, 0) reads source (1, 0) at 90, the bottom
            // left corner, and (1, 3) at 180.
            if (rotation == 90) {
                sourceRow = height - 1 - column;
                sourceColumn = row;
            } else if (rotation == 180) {
                sourceRow = height - 1 - row;
                sourceColumn = width - 1 - column;
            } else {
                // Whatever is neither 90 nor 180 is turned by 270: target (0, 0) then reads source
                // (0, 3), the top right corner.
                sourceRow = column;
                sourceColumn = width - 1 - row;
            }
            out[column] =
                source.data[static_cast<std::ptrdiff_t>(sourceRow) * source.stride + sourceColumn];
        }
    }
}

} // namespace

FramePtr rotatePicture(const AVFrame &picture, int rotation, PicturePool &pool,
                       EngineError &error) {
    // The pool's pictures must already have the turned size, since rotatePlane takes its bounds
    // from the source alone.
    FramePtr turned = pool.picture(error);
    if (!turned) {
        return nullptr;
    }
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const Plane source{picture.data[plane], picture.linesize[plane], picture.width >> shift,
                           picture.height >> shift};
        rotatePlane(source, TargetPlane{turned->data[plane], turned->linesize[plane]}, rotation);
    }
    av_frame_copy_props(turned.get(), &picture);
    return turned;
}

} // namespace veltrano::platform::engine
