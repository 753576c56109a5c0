// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "faults/Checks.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "support/Files.h"

namespace veltrano::faults {
namespace {

// The caller must make sure four bytes exist from `at`. The cast through unsigned char keeps bytes
// from 0x80 up from sign-extending into the higher ones: 10 27 00 00 gives 10000.
std::uint32_t littleEndian32(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The offset of the top-level chunk `id`, or nothing.
std::optional<std::size_t> findChunk(const std::string &bytes, const char *id) {
    // The chunks start after the 12 bytes of "RIFF", size and form type.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        if (bytes.compare(at, 4, id) == 0)
            return at;
        at += 8 + littleEndian32(bytes, at + 4);
        // Chunks start at even offsets: one at 12 with 5 data bytes ends at 25, so the next is at
        // 26.
        at += at % 2;
    }
    return std::nullopt;
}

} // namespace

std::string aviProblem(const std::string &path) {
    const auto bytes = test::readBytes(path);
    if (!bytes)
        return "no file " + path;
    if (bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0 ||
        bytes->compare(8, 4, "AVI ") != 0)
        return path + " is no RIFF AVI file";
    // The size field leaves out its own 8-byte header; the 64-bit sum cannot wrap near 4 GiB.
    if (littleEndian32(*bytes, 4) + 8ull != bytes->size())
        return path + ": the RIFF size does not cover the file (unfinished)";
    const auto index = findChunk(*bytes, "idx1");
    if (!index || *index + 8 + littleEndian32(*bytes, *index + 4) != bytes->size())
        return path + ": the chunks do not end with the index (unfinished)";
    return "";
}

int aviVideoFrames(const std::string &path) {
    const auto bytes = test::readBytes(path);
    const auto index = bytes && bytes->size() >= 12 ? findChunk(*bytes, "idx1") : std::nullopt;
    if (!index)
        return -1;
    // An index cut short by the end of the file is counted only as far as whole entries exist.
    const std::size_t end =
        std::min<std::size_t>(bytes->size(), *index + 8 + littleEndian32(*bytes, *index + 4));
    int frames = 0;
    // Each entry is 16 bytes; stream 0 is the video, its chunks "00dc" or "00db".
    for (std::size_t at = *index + 8; at + 16 <= end; at += 16)
        frames += bytes->compare(at, 3, "00d") == 0;
    return frames;
}

} // namespace veltrano::faults
