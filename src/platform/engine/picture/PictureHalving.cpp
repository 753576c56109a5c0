// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PictureHalving.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace veltrano::platform::engine {
namespace {

// swscale's bicubic (B = 0, C = 0.6) stretched to the 2:1 ratio: output sample x lies between
// source samples 2x and 2x + 1 and takes four on each side, nearest first (0.436, 0.120,
// -0.042, -0.014 of it). Each source row is halved with the weights in 64ths, so the sums of
// bytes fit 16 bits; the halved rows are mixed with 16-bit fractions (high half of the product),
// so the compiler works on 16 samples at once in both passes.
constexpr std::array<int, 4> kColumnWeights{28, 8, -3, -1};
constexpr std::array<int, 4> kRowWeights{28570, 7885, -2765, -922}; // in 65536ths
constexpr int kShift = 6;                                           // the 64ths
// Rounds, and makes up for the eight products' high halves each rounding down by half a unit.
constexpr int kHighHalves = 4;
constexpr int kRound = (1 << (kShift - 1)) + kHighHalves;
// Ten-bit pictures are rounded into eight bits by an ordered dither, as swscale does: plain
// rounding lost 0.00016 of SSIM at the same bytes on a 1080p HEVC Main 10 clip. The 8x8 Bayer
// matrix, in 64ths.
constexpr int kDitherSide = 8;
constexpr std::array<std::array<int, kDitherSide>, kDitherSide> kDither{{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};
constexpr int kReach = 4; // source samples each side
constexpr int kTaps = 2 * kReach;
// Samples past the edge repeat the edge: the reach less one on the left, as many on the right
// (the first output sample lies half a sample inside the picture).
constexpr int kPad = kReach - 1;

// Built for the processor's vector width, chosen when the program loads (on x86 with glibc).
#if defined(__x86_64__) && defined(__GLIBC__) && !defined(__clang__)
#define VELTRANO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELTRANO_VECTOR_CLONES
#endif

// Output samples [from, width) of a row from its source samples 2x - 3 .. 2x + 4 (`row` holds
// kPad samples more at each end).
void halveRowPortably(const std::uint8_t *row, int from, int width, std::int16_t *half) {
    for (int x = from; x < width; ++x) {
        const std::uint8_t *at = row + 2 * x;
        half[x] = static_cast<std::int16_t>(
            kColumnWeights[0] * (at[0] + at[1]) + kColumnWeights[1] * (at[-1] + at[2]) +
            kColumnWeights[2] * (at[-2] + at[3]) + kColumnWeights[3] * (at[-3] + at[4]));
    }
}

// Ten-bit samples (HEVC Main 10, as phones record HDR) are filtered alike and brought to the
// same scale, 64ths of an eight-bit level, so the rows mix as eight-bit ones do.
constexpr int kTenBitShift = 2;
constexpr int kTenBitRound = 1 << (kTenBitShift - 1);

void halveRowPortably(const std::uint16_t *row, int from, int width, std::int16_t *half) {
    for (int x = from; x < width; ++x) {
        const std::uint16_t *at = row + 2 * x;
        const int sum = kColumnWeights[0] * (at[0] + at[1]) + kColumnWeights[1] * (at[-1] + at[2]) +
                        kColumnWeights[2] * (at[-2] + at[3]) + kColumnWeights[3] * (at[-3] + at[4]);
        half[x] = static_cast<std::int16_t>((sum + kTenBitRound) >> kTenBitShift);
    }
}

#if defined(__x86_64__)
// The compiler vectorises the samples' strided reads poorly (splitting a row into its even and
// odd samples took 2.5 times the filter's own time). Pairs of neighbouring bytes times pairs of
// weights, summed (vpmaddubsw), are exactly the taps: four multiplications give 16 output
// samples. A 1080p picture's rows take 1.5 million instructions this way, and 0.4 more to copy
// them out with their edges, against 3.4 million split and filtered.
// The sums fit 16 bits before they are added up (at most 36 times 255), so the result is the
// same as the portable loop's to the bit.
__attribute__((target("avx2"))) __m256i pairWeights(int first, int second) {
    return _mm256_set1_epi16(static_cast<std::int16_t>((second << 8) | (first & 0xFF)));
}

__attribute__((target("avx2"))) __m256i weighedPairs(const std::uint8_t *pairs, __m256i weights) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pairs));
    return _mm256_maddubs_epi16(bytes, weights);
}

// The output samples it made, from the first, in whole vectors.
__attribute__((target("avx2"))) int halveRowInVectors(const std::uint8_t *row, int width,
                                                      std::int16_t *half) {
    const __m256i outerLeft = pairWeights(kColumnWeights[3], kColumnWeights[2]);
    const __m256i innerLeft = pairWeights(kColumnWeights[1], kColumnWeights[0]);
    const __m256i innerRight = pairWeights(kColumnWeights[0], kColumnWeights[1]);
    const __m256i outerRight = pairWeights(kColumnWeights[2], kColumnWeights[3]);
    constexpr int kSamples = 16; // in a vector, each from 2 source bytes
    int x = 0;
    for (; x + kSamples <= width; x += kSamples) {
        const std::uint8_t *at = row + 2 * x;
        const __m256i left =
            _mm256_add_epi16(weighedPairs(at - 3, outerLeft), weighedPairs(at - 1, innerLeft));
        const __m256i right =
            _mm256_add_epi16(weighedPairs(at + 1, innerRight), weighedPairs(at + 3, outerRight));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(half + x), _mm256_add_epi16(left, right));
    }
    return x;
}

// Ten-bit samples: pairs of neighbouring samples times pairs of weights, summed into 32 bits
// (vpmaddwd), are the taps; 16 output samples a step, the same as the portable loop's.
__attribute__((target("avx2"))) __m256i pairWeights16(int first, int second) {
    return _mm256_set1_epi32(static_cast<std::int32_t>((static_cast<unsigned>(second) << 16) |
                                                       (static_cast<unsigned>(first) & 0xFFFF)));
}

__attribute__((target("avx2"))) __m256i weighedPairs16(const std::uint16_t *pairs,
                                                       __m256i weights) {
    return _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(pairs)), weights);
}

// The weights of the four pairs of taps, outermost left first.
struct TenBitWeights {
    __m256i outerLeft;
    __m256i innerLeft;
    __m256i innerRight;
    __m256i outerRight;
};

// Eight output samples from x on, in 32 bits, scaled as the eight-bit ones.
__attribute__((target("avx2"))) __m256i halvedEight(const std::uint16_t *at,
                                                    const TenBitWeights &weights) {
    const __m256i left = _mm256_add_epi32(weighedPairs16(at - 3, weights.outerLeft),
                                          weighedPairs16(at - 1, weights.innerLeft));
    const __m256i right = _mm256_add_epi32(weighedPairs16(at + 1, weights.innerRight),
                                           weighedPairs16(at + 3, weights.outerRight));
    const __m256i sum =
        _mm256_add_epi32(_mm256_add_epi32(left, right), _mm256_set1_epi32(kTenBitRound));
    return _mm256_srai_epi32(sum, kTenBitShift);
}

__attribute__((target("avx2"))) int halveRowInVectors(const std::uint16_t *row, int width,
                                                      std::int16_t *half) {
    const TenBitWeights weights{pairWeights16(kColumnWeights[3], kColumnWeights[2]),
                                pairWeights16(kColumnWeights[1], kColumnWeights[0]),
                                pairWeights16(kColumnWeights[0], kColumnWeights[1]),
                                pairWeights16(kColumnWeights[2], kColumnWeights[3])};
    constexpr int kSamples = 16;
    int x = 0;
    for (; x + kSamples <= width; x += kSamples) {
        const std::uint16_t *at = row + 2 * x;
        // Packing works within each 128-bit lane: the quarters come back in order after it.
        const __m256i packed =
            _mm256_packs_epi32(halvedEight(at, weights), halvedEight(at + 16, weights));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(half + x),
                            _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return x;
}

// The same in vectors twice as wide, where the processor has them: 32 output samples a step.
// With the rows mixed in them too, halving took 14 % less of a 1080p export's time (perf).
#define VELTRANO_WIDE_VECTORS __attribute__((target("avx512f,avx512bw")))
VELTRANO_WIDE_VECTORS __m512i pairWeights512(int first, int second) {
    return _mm512_set1_epi16(static_cast<std::int16_t>((second << 8) | (first & 0xFF)));
}

VELTRANO_WIDE_VECTORS __m512i weighedPairs512(const std::uint8_t *pairs, __m512i weights) {
    return _mm512_maddubs_epi16(_mm512_loadu_si512(pairs), weights);
}

VELTRANO_WIDE_VECTORS int halveRowInWideVectors(const std::uint8_t *row, int width,
                                                std::int16_t *half) {
    const __m512i outerLeft = pairWeights512(kColumnWeights[3], kColumnWeights[2]);
    const __m512i innerLeft = pairWeights512(kColumnWeights[1], kColumnWeights[0]);
    const __m512i innerRight = pairWeights512(kColumnWeights[0], kColumnWeights[1]);
    const __m512i outerRight = pairWeights512(kColumnWeights[2], kColumnWeights[3]);
    constexpr int kSamples = 32;
    int x = 0;
    for (; x + kSamples <= width; x += kSamples) {
        const std::uint8_t *at = row + 2 * x;
        const __m512i left = _mm512_add_epi16(weighedPairs512(at - 3, outerLeft),
                                              weighedPairs512(at - 1, innerLeft));
        const __m512i right = _mm512_add_epi16(weighedPairs512(at + 1, innerRight),
                                               weighedPairs512(at + 3, outerRight));
        _mm512_storeu_si512(half + x, _mm512_add_epi16(left, right));
    }
    return x;
}

VELTRANO_WIDE_VECTORS __m512i weighedRows(const std::int16_t *one, const std::int16_t *other,
                                          int weight) {
    const __m512i weights = _mm512_set1_epi16(static_cast<std::int16_t>(weight));
    return _mm512_add_epi16(_mm512_mulhi_epi16(_mm512_loadu_si512(one), weights),
                            _mm512_mulhi_epi16(_mm512_loadu_si512(other), weights));
}

// mixRows() below in wide vectors, to the bit: the output samples it made, from the first.
VELTRANO_WIDE_VECTORS int mixRowsInWideVectors(const std::array<const std::int16_t *, kTaps> &rows,
                                               int width, const std::int16_t *rounding,
                                               std::uint8_t *out) {
    constexpr int kSamples = 32;
    int x = 0;
    for (; x + kSamples <= width; x += kSamples) {
        const __m512i round = _mm512_loadu_si512(rounding + x);
        const __m512i inner = weighedRows(rows[3] + x, rows[4] + x, kRowWeights[0]);
        const __m512i near = weighedRows(rows[2] + x, rows[5] + x, kRowWeights[1]);
        const __m512i far = weighedRows(rows[1] + x, rows[6] + x, kRowWeights[2]);
        const __m512i outer = weighedRows(rows[0] + x, rows[7] + x, kRowWeights[3]);
        const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(inner, near),
                                             _mm512_add_epi16(_mm512_add_epi16(far, outer), round));
        const __m512i shifted =
            _mm512_max_epi16(_mm512_srai_epi16(sum, kShift), _mm512_setzero_si512());
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x),
                            _mm512_maskz_cvtusepi16_epi8(~__mmask32{0}, shifted));
    }
    return x;
}

enum class Vectors { none, avx2, avx512 };

Vectors vectors() {
    static const Vectors widest = __builtin_cpu_supports("avx512bw") != 0 ? Vectors::avx512
                                  : __builtin_cpu_supports("avx2") != 0   ? Vectors::avx2
                                                                          : Vectors::none;
    return widest;
}
#endif

// `row`: the source row with kPad samples repeated past each end; `width`: the output's.
void halveRow(const std::uint8_t *row, int width, std::int16_t *half) {
    int done = 0;
#if defined(__x86_64__)
    const Vectors widest = vectors();
    if (widest == Vectors::avx512) {
        done = halveRowInWideVectors(row, width, half);
    }
    if (widest != Vectors::none) {
        done += halveRowInVectors(row + 2 * done, width - done, half + done);
    }
#endif
    halveRowPortably(row, done, width, half);
}

void halveRow(const std::uint16_t *row, int width, std::int16_t *half) {
    int done = 0;
#if defined(__x86_64__)
    if (vectors() != Vectors::none) {
        done = halveRowInVectors(row, width, half);
    }
#endif
    halveRowPortably(row, done, width, half);
}

std::int16_t weighted(std::int16_t sample, int weight) {
    return static_cast<std::int16_t>((sample * weight) >> 16);
}

// `rows`: the eight halved rows around an output row, outermost first and last. The sums stay
// within 16 bits (at most 1.11 times the largest halved sample, 18360).
VELTRANO_VECTOR_CLONES void mixRows(const std::array<const std::int16_t *, kTaps> &rows, int width,
                                    const std::int16_t *rounding, std::uint8_t *out) {
    const std::int16_t *r0 = rows[0];
    const std::int16_t *r1 = rows[1];
    const std::int16_t *r2 = rows[2];
    const std::int16_t *r3 = rows[3];
    const std::int16_t *r4 = rows[4];
    const std::int16_t *r5 = rows[5];
    const std::int16_t *r6 = rows[6];
    const std::int16_t *r7 = rows[7];
    for (int x = 0; x < width; ++x) {
        const auto inner = static_cast<std::int16_t>(weighted(r3[x], kRowWeights[0]) +
                                                     weighted(r4[x], kRowWeights[0]));
        const auto near = static_cast<std::int16_t>(weighted(r2[x], kRowWeights[1]) +
                                                    weighted(r5[x], kRowWeights[1]));
        const auto far = static_cast<std::int16_t>(weighted(r1[x], kRowWeights[2]) +
                                                   weighted(r6[x], kRowWeights[2]));
        const auto outer = static_cast<std::int16_t>(weighted(r0[x], kRowWeights[3]) +
                                                     weighted(r7[x], kRowWeights[3]));
        const auto sum = static_cast<std::int16_t>(inner + near + far + outer + rounding[x]);
        out[x] = static_cast<std::uint8_t>(std::clamp(sum >> kShift, 0, 255));
    }
}

// An output row from its eight halved rows, in the widest vectors the processor has;
// `rounding`: what each sample adds before it is cut to eight bits.
void mixOutputRow(const std::array<const std::int16_t *, kTaps> &rows, int width,
                  const std::int16_t *rounding, std::uint8_t *out) {
    int done = 0;
#if defined(__x86_64__)
    if (vectors() == Vectors::avx512) {
        done = mixRowsInWideVectors(rows, width, rounding, out);
    }
#endif
    if (done < width) {
        std::array<const std::int16_t *, kTaps> rest{};
        for (std::size_t tap = 0; tap < rows.size(); ++tap) {
            rest[tap] = rows[tap] + done;
        }
        mixRows(rest, width - done, rounding + done, out + done);
    }
}

// The rounding of each output row, `width` samples each (kDitherSide rows of them): ten-bit
// samples dithered, eight-bit ones rounded.
template <typename Sample> std::vector<std::int16_t> roundings(int width) {
    const auto length = static_cast<std::size_t>(width);
    std::vector<std::int16_t> rows(kDitherSide * length, static_cast<std::int16_t>(kRound));
    if constexpr (sizeof(Sample) > 1) {
        for (std::size_t y = 0; y < kDitherSide; ++y) {
            for (std::size_t x = 0; x < length; ++x) {
                rows[y * length + x] =
                    static_cast<std::int16_t>(kDither[y][x % kDitherSide] + kHighHalves);
            }
        }
    }
    return rows;
}

// The halved source rows an output row needs, each kept in slot (row mod kTaps): the eight rows
// around an output row are consecutive (before clamping), so they never share a slot.
template <typename Sample> class HalvedRows {
public:
    // `stride` in bytes.
    HalvedRows(const std::uint8_t *source, int stride, int width, int height)
        : m_source(source), m_stride(stride), m_width(width), m_height(height),
          m_padded(static_cast<std::size_t>(width + 2 * kPad)),
          m_halved(static_cast<std::size_t>(kTaps * width / 2)) {}

    const std::int16_t *row(int index) {
        const int slot = index % kTaps;
        std::int16_t *halved = m_halved.data() + static_cast<std::ptrdiff_t>(slot) * m_width / 2;
        if (m_held[static_cast<std::size_t>(slot)] != index) {
            const auto *source = reinterpret_cast<const Sample *>(
                m_source + static_cast<std::ptrdiff_t>(index) * m_stride);
            Sample *padded = m_padded.data() + kPad;
            prefetchRow(std::min(index + kRowsAhead, m_height - 1));
            std::copy_n(source, m_width, padded);
            std::fill_n(padded - kPad, kPad, source[0]);
            std::fill_n(padded + m_width, kPad, source[m_width - 1]);
            halveRow(padded, m_width / 2, halved);
            m_held[static_cast<std::size_t>(slot)] = index;
        }
        return halved;
    }

private:
    // The decoder's picture is no longer in the cache when it is halved, and the processor's
    // own prefetching stops at each page: asked for two rows ahead, halving the 600 pictures of
    // a 20-second 1080p clip on two processors took 0.32 s instead of 0.42 (perf).
    static constexpr int kRowsAhead = 2;
    static constexpr int kCacheLine = 64;

    void prefetchRow(int index) const {
        const std::uint8_t *row = m_source + static_cast<std::ptrdiff_t>(index) * m_stride;
        for (int at = 0; at < m_width * static_cast<int>(sizeof(Sample)); at += kCacheLine) {
            __builtin_prefetch(row + at);
        }
    }

    const std::uint8_t *m_source;
    int m_stride;
    int m_width;
    int m_height;
    std::vector<Sample> m_padded; // the row being halved, its edges repeated
    std::vector<std::int16_t> m_halved;
    std::array<int, kTaps> m_held{-1, -1, -1, -1, -1, -1, -1, -1};
};

template <typename Sample>
void halvePlane(const std::uint8_t *source, int sourceStride, int sourceWidth, int sourceHeight,
                std::uint8_t *target, int targetStride) {
    HalvedRows<Sample> halved(source, sourceStride, sourceWidth, sourceHeight);
    const int width = sourceWidth / 2;
    const std::vector<std::int16_t> rounding = roundings<Sample>(width);
    for (int y = 0; y < sourceHeight / 2; ++y) {
        std::array<const std::int16_t *, kTaps> rows{};
        for (int tap = 0; tap < kTaps; ++tap) {
            rows[static_cast<std::size_t>(tap)] =
                halved.row(std::clamp(2 * y - kPad + tap, 0, sourceHeight - 1));
        }
        mixOutputRow(rows, width,
                     rounding.data() + static_cast<std::ptrdiff_t>(y % kDitherSide) * width,
                     target + static_cast<std::ptrdiff_t>(y) * targetStride);
    }
}

} // namespace

bool halvesInAnyRange(const AVFrame &picture, int width, int height) {
    return (picture.format == AV_PIX_FMT_YUV420P || picture.format == AV_PIX_FMT_YUVJ420P ||
            picture.format == AV_PIX_FMT_YUV420P10) &&
           picture.width == 2 * width && picture.height == 2 * height && width % 2 == 0 &&
           height % 2 == 0;
}

bool halves(const AVFrame &picture, int width, int height) {
    return halvesInAnyRange(picture, width, height) && picture.format == AV_PIX_FMT_YUV420P &&
           picture.color_range != AVCOL_RANGE_JPEG;
}

FramePtr halvePicture(const AVFrame &picture, PicturePool &pool, EngineError &error) {
    FramePtr half = pool.picture(error);
    if (!half) {
        return nullptr;
    }
    const auto plane = picture.format == AV_PIX_FMT_YUV420P10 ? halvePlane<std::uint16_t>
                                                              : halvePlane<std::uint8_t>;
    for (int index = 0; index < 3; ++index) {
        const int shift = index == 0 ? 0 : 1;
        plane(picture.data[index], picture.linesize[index], picture.width >> shift,
              picture.height >> shift, half->data[index], half->linesize[index]);
    }
    return half;
}

} // namespace veltrano::platform::engine
