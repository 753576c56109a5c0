// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngWriter.h"

#include <array>
#include <fstream>

namespace veltrano::icongen {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Built once, on the first call: entry n is the CRC register after shifting the byte n through
// eight steps, low bit first, so crc32 can take a byte at a time.
const std::array<std::uint32_t, 256> &crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// The register starts as all ones and is inverted at the end, as PNG asks; empty data gives 0.
std::uint32_t crc32(const std::uint8_t *data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = crcTable()[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const Bytes &data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        // Reducing both sums at each byte keeps them below 65521, so each fits its 16-bit half of
        // the result. Empty data gives 1.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// PNG's integers and zlib's closing checksum put the high byte first: 256 becomes 00 00 01 00.
void putBigEndian32(Bytes &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the payload alone, while the CRC covers type and payload. `typeStart` is
// therefore taken after the length is written. Only the four letters of `type` are copied, not its
// terminating null.
void putChunk(Bytes &out, const char type[5], const Bytes &payload) {
    putBigEndian32(out, static_cast<std::uint32_t>(payload.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    putBigEndian32(out, crc32(out.data() + typeStart, out.size() - typeStart));
}

// A zlib stream of stored blocks.
Bytes storedZlib(const Bytes &raw) {
    Bytes out = {0x78, 0x01};
    std::size_t offset = 0;
    // Runs at least once, so that empty input still gets the final block a deflate stream must
    // have.
    do {
        // A stored block's length field has 16 bits: 70000 bytes become blocks of 65535 and 4465.
        const std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
        const bool last = offset + length == raw.size();
        // The low bit marks the last block and the two type bits stay 0 for "stored"; the rest
        // pads to the byte boundary where the length begins.
        out.push_back(last ? 1 : 0);
        // Length, then its complement, low byte first, unlike the big-endian fields around them.
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + offset, raw.begin() + offset + length);
        offset += length;
    } while (offset < raw.size());
    // The checksum covers the raw bytes, without the block headers.
    putBigEndian32(out, adler32(raw));
    return out;
}

Bytes header(int size, std::uint8_t bitDepth, std::uint8_t colourType) {
    Bytes ihdr;
    putBigEndian32(ihdr, static_cast<std::uint32_t>(size));
    putBigEndian32(ihdr, static_cast<std::uint32_t>(size));
    // The three zeros select deflate compression, the standard filter set and no interlacing.
    ihdr.insert(ihdr.end(), {bitDepth, colourType, 0, 0, 0});
    return ihdr;
}

// Chunk order is fixed by PNG: IHDR first, PLTE before tRNS, both before IDAT, IEND last. An empty
// `plte` or `trns` leaves its chunk out.
Bytes assemble(const Bytes &ihdr, const Bytes &plte, const Bytes &trns, const Bytes &rows) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(out, "IHDR", ihdr);
    if (!plte.empty())
        putChunk(out, "PLTE", plte);
    if (!trns.empty())
        putChunk(out, "tRNS", trns);
    putChunk(out, "IDAT", storedZlib(rows));
    putChunk(out, "IEND", {});
    return out;
}

} // namespace

std::vector<std::uint8_t> encodePng(const IndexedImage &image) {
    Bytes plte;
    for (const Rgb &c : image.palette)
        plte.insert(plte.end(), {c.r, c.g, c.b});
    Bytes trns;
    if (image.transparentIndex >= 0) {
        // tRNS lists alpha from entry 0 on, and entries past its end count as opaque, so it stops
        // at the transparent one: index 13 gives thirteen 0xFF and a 0.
        trns.assign(static_cast<std::size_t>(image.transparentIndex) + 1, 0xFF);
        trns.back() = 0;
    }
    const int perByte = 8 / image.bitDepth;
    Bytes rows;
    for (int y = 0; y < image.size; ++y) {
        rows.push_back(0); // no filter
        for (int x = 0; x < image.size; x += perByte) {
            std::uint8_t packed = 0;
            for (int k = 0; k < perByte; ++k) {
                const int px = x + k < image.size ? image.indices[y * image.size + x + k] : 0;
                // The leftmost pixel takes the high bits: at 4 bits, indices 14 and 3 pack to
                // 0xE3. An index must fit the bit depth or it spills into its neighbour. An odd
                // width fills the last half byte with 0, as each row starts on a fresh byte.
                packed |= static_cast<std::uint8_t>(px << (8 - image.bitDepth * (k + 1)));
            }
            rows.push_back(packed);
        }
    }
    return assemble(header(image.size, static_cast<std::uint8_t>(image.bitDepth), 3), plte, trns,
                    rows);
}

std::vector<std::uint8_t> encodePng(const RgbaImage &image) {
    Bytes rows;
    const std::size_t stride = static_cast<std::size_t>(image.size) * 4;
    for (int y = 0; y < image.size; ++y) {
        // Each row begins with its filter type, 0 for none.
        rows.push_back(0);
        const auto row = image.rgba.begin() + static_cast<std::ptrdiff_t>(y * stride);
        rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    // Colour type 6 is RGBA, here with 8 bits a channel; it needs neither palette nor tRNS.
    return assemble(header(image.size, 8, 6), {}, {}, rows);
}

bool writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    // Replaces an existing file but creates no directories. A failed open leaves the stream in its
    // fail state, which the return value reports.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace veltrano::icongen
