#include "platform/engine/PictureHalving.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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
constexpr int kRound = (1 << (kShift - 1)) + 4;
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

// Splits `row` into its even and odd samples, repeating the edge kPad samples past each end:
// the filter then reads both at consecutive places, which the compiler vectorises well.
VELTRANO_VECTOR_CLONES void splitRow(const std::uint8_t *row, int width, std::int16_t *even,
                                     std::int16_t *odd) {
    for (int x = 0; x < width / 2; ++x) {
        even[x] = row[2 * x];
        odd[x] = row[2 * x + 1];
    }
    for (int pad = 1; pad <= kPad; ++pad) {
        even[-pad] = odd[-pad] = row[0];
        even[width / 2 - 1 + pad] = odd[width / 2 - 1 + pad] = row[width - 1];
    }
}

// Output sample x from source samples 2x - 3 .. 2x + 4, that is odd x - 2 .. even x + 2.
VELTRANO_VECTOR_CLONES void halveRow(const std::int16_t *even, const std::int16_t *odd, int width,
                                     std::int16_t *half) {
    for (int x = 0; x < width; ++x) {
        half[x] = static_cast<std::int16_t>(kColumnWeights[0] * (even[x] + odd[x]) +
                                            kColumnWeights[1] * (odd[x - 1] + even[x + 1]) +
                                            kColumnWeights[2] * (even[x - 1] + odd[x + 1]) +
                                            kColumnWeights[3] * (odd[x - 2] + even[x + 2]));
    }
}

std::int16_t weighted(std::int16_t sample, int weight) {
    return static_cast<std::int16_t>((sample * weight) >> 16);
}

// `rows`: the eight halved rows around an output row, outermost first and last. The sums stay
// within 16 bits (at most 1.11 times the largest halved sample, 18360).
VELTRANO_VECTOR_CLONES void mixRows(const std::array<const std::int16_t *, kTaps> &rows, int width,
                                    std::uint8_t *out) {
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
        const auto sum = static_cast<std::int16_t>(inner + near + far + outer + kRound);
        out[x] = static_cast<std::uint8_t>(std::clamp(sum >> kShift, 0, 255));
    }
}

// The halved source rows an output row needs, each kept in slot (row mod kTaps): the eight rows
// around an output row are consecutive (before clamping), so they never share a slot.
class HalvedRows {
public:
    HalvedRows(const std::uint8_t *source, int stride, int width)
        : m_source(source), m_stride(stride), m_width(width),
          m_even(static_cast<std::size_t>(width / 2 + 2 * kPad)),
          m_odd(static_cast<std::size_t>(width / 2 + 2 * kPad)),
          m_halved(static_cast<std::size_t>(kTaps * width / 2)) {}

    const std::int16_t *row(int index) {
        const int slot = index % kTaps;
        std::int16_t *halved = m_halved.data() + static_cast<std::ptrdiff_t>(slot) * m_width / 2;
        if (m_held[static_cast<std::size_t>(slot)] != index) {
            const std::uint8_t *source = m_source + static_cast<std::ptrdiff_t>(index) * m_stride;
            splitRow(source, m_width, m_even.data() + kPad, m_odd.data() + kPad);
            halveRow(m_even.data() + kPad, m_odd.data() + kPad, m_width / 2, halved);
            m_held[static_cast<std::size_t>(slot)] = index;
        }
        return halved;
    }

private:
    const std::uint8_t *m_source;
    int m_stride;
    int m_width;
    std::vector<std::int16_t> m_even;
    std::vector<std::int16_t> m_odd;
    std::vector<std::int16_t> m_halved;
    std::array<int, kTaps> m_held{-1, -1, -1, -1, -1, -1, -1, -1};
};

void halvePlane(const std::uint8_t *source, int sourceStride, int sourceWidth, int sourceHeight,
                std::uint8_t *target, int targetStride) {
    HalvedRows halved(source, sourceStride, sourceWidth);
    for (int y = 0; y < sourceHeight / 2; ++y) {
        std::array<const std::int16_t *, kTaps> rows{};
        for (int tap = 0; tap < kTaps; ++tap) {
            rows[static_cast<std::size_t>(tap)] =
                halved.row(std::clamp(2 * y - kPad + tap, 0, sourceHeight - 1));
        }
        mixRows(rows, sourceWidth / 2, target + static_cast<std::ptrdiff_t>(y) * targetStride);
    }
}

} // namespace

bool halves(const AVFrame &picture, int width, int height) {
    return picture.format == AV_PIX_FMT_YUV420P && picture.color_range != AVCOL_RANGE_JPEG &&
           picture.width == 2 * width && picture.height == 2 * height && width % 2 == 0 &&
           height % 2 == 0;
}

FramePtr halvePicture(const AVFrame &picture, PicturePool &pool, EngineError &error) {
    FramePtr half = pool.picture(error);
    if (!half) {
        return nullptr;
    }
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        halvePlane(picture.data[plane], picture.linesize[plane], picture.width >> shift,
                   picture.height >> shift, half->data[plane], half->linesize[plane]);
    }
    return half;
}

} // namespace veltrano::platform::engine
