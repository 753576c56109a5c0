// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PictureRotation.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace veltrano::platform::engine {
namespace {

struct Plane {
    const std::uint8_t *data;
    int stride;
    int width;
    int height;

    const std::uint8_t *row(int index) const {
        return data + static_cast<std::ptrdiff_t>(index) * stride;
    }
};

struct TargetPlane {
    std::uint8_t *data;
    int stride;

    std::uint8_t *row(int index) const {
        return data + static_cast<std::ptrdiff_t>(index) * stride;
    }
};

// A half turn reverses the rows and each row, 16 bytes at a time: the compiler left the reversed
// loop byte by byte, 0.39 ms a 960x540 plane against 0.05.
void reverseRow(const std::uint8_t *in, std::uint8_t *out, int width) {
    int column = 0;
#if defined(__x86_64__)
    constexpr int kVector = 16;
    for (; column + kVector <= width; column += kVector) {
        __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + width - kVector - column));
        bytes = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(0, 1, 2, 3));
        bytes = _mm_shufflelo_epi16(bytes, _MM_SHUFFLE(2, 3, 0, 1));
        bytes = _mm_shufflehi_epi16(bytes, _MM_SHUFFLE(2, 3, 0, 1));
        bytes = _mm_or_si128(_mm_slli_epi16(bytes, 8), _mm_srli_epi16(bytes, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + column), bytes);
    }
#endif
    for (; column < width; ++column) {
        out[column] = in[width - 1 - column];
    }
}

void turnHalfway(const Plane &source, const TargetPlane &target) {
    for (int row = 0; row < source.height; ++row) {
        reverseRow(source.row(source.height - 1 - row), target.row(row), source.width);
    }
}

// A quarter turn makes the source's columns the target's rows: clockwise, target (row, column)
// shows source (height - 1 - column, row); the other way, source (column, width - 1 - row).
struct QuarterTurn {
    Plane source;
    TargetPlane target;
    bool clockwise;

    int sourceRow(int targetColumn) const {
        return clockwise ? source.height - 1 - targetColumn : targetColumn;
    }
    int sourceColumn(int targetRow) const {
        return clockwise ? targetRow : source.width - 1 - targetRow;
    }

    void pixels(int rowFrom, int rowTo, int columnFrom, int columnTo) const {
        for (int row = rowFrom; row < rowTo; ++row) {
            std::uint8_t *out = target.row(row);
            const int column = sourceColumn(row);
            for (int at = columnFrom; at < columnTo; ++at) {
                out[at] = source.row(sourceRow(at))[column];
            }
        }
    }
};

// Reading a source column byte by byte took a tenth of a portrait export's processor time on
// two processors; 8x8 tiles are read as eight rows of eight bytes and transposed in registers.
constexpr int kTile = 8;

#if defined(__x86_64__)
void turnTile(const QuarterTurn &turn, int row0, int column0) {
    // Tile row k is the source row shown in target column column0 + k; its bytes run along the
    // target rows, downwards when clockwise and upwards the other way.
    const int firstColumn = turn.clockwise ? row0 : turn.source.width - kTile - row0;
    __m128i rows[kTile];
    for (int k = 0; k < kTile; ++k) {
        rows[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(
            turn.source.row(turn.sourceRow(column0 + k)) + firstColumn));
    }
    const __m128i pairs0 = _mm_unpacklo_epi8(rows[0], rows[1]);
    const __m128i pairs1 = _mm_unpacklo_epi8(rows[2], rows[3]);
    const __m128i pairs2 = _mm_unpacklo_epi8(rows[4], rows[5]);
    const __m128i pairs3 = _mm_unpacklo_epi8(rows[6], rows[7]);
    const __m128i quads0 = _mm_unpacklo_epi16(pairs0, pairs1); // columns 0-3 of rows 0-3
    const __m128i quads1 = _mm_unpackhi_epi16(pairs0, pairs1); // columns 4-7 of rows 0-3
    const __m128i quads2 = _mm_unpacklo_epi16(pairs2, pairs3);
    const __m128i quads3 = _mm_unpackhi_epi16(pairs2, pairs3);
    const __m128i columns[4] = {
        _mm_unpacklo_epi32(quads0, quads2), // tile columns 0 and 1, each its eight rows
        _mm_unpackhi_epi32(quads0, quads2),
        _mm_unpacklo_epi32(quads1, quads3),
        _mm_unpackhi_epi32(quads1, quads3),
    };
    for (int j = 0; j < kTile; ++j) {
        const __m128i both = columns[j / 2];
        const __m128i column = j % 2 == 0 ? both : _mm_srli_si128(both, 8);
        const int row = turn.clockwise ? row0 + j : row0 + kTile - 1 - j;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(turn.target.row(row) + column0), column);
    }
}
#else
void turnTile(const QuarterTurn &turn, int row0, int column0) {
    turn.pixels(row0, row0 + kTile, column0, column0 + kTile);
}
#endif

void turnQuarter(const QuarterTurn &turn) {
    const int targetRows = turn.source.width;
    const int targetColumns = turn.source.height;
    const int tiledRows = targetRows - targetRows % kTile;
    const int tiledColumns = targetColumns - targetColumns % kTile;
    for (int row = 0; row < tiledRows; row += kTile) {
        for (int column = 0; column < tiledColumns; column += kTile) {
            turnTile(turn, row, column);
        }
    }
    turn.pixels(0, tiledRows, tiledColumns, targetColumns);
    turn.pixels(tiledRows, targetRows, 0, targetColumns);
}

} // namespace

FramePtr rotatePicture(const AVFrame &picture, int rotation, PicturePool &pool,
                       EngineError &error) {
    FramePtr turned = pool.picture(error);
    if (!turned) {
        return nullptr;
    }
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const Plane source{picture.data[plane], picture.linesize[plane], picture.width >> shift,
                           picture.height >> shift};
        const TargetPlane target{turned->data[plane], turned->linesize[plane]};
        if (rotation == 180) {
            turnHalfway(source, target);
        } else {
            turnQuarter(QuarterTurn{source, target, rotation == 90});
        }
    }
    av_frame_copy_props(turned.get(), &picture);
    return turned;
}

} // namespace veltrano::platform::engine
