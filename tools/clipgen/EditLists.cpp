// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditLists.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace veltrano::clipgen {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A box's content, after its size and type; empty (end 0) for a box not found.
struct Span {
    // Offsets count from the start of the file and `end` is exclusive. A real box has eight bytes
    // of header before its content, so its end is never 0 and that value is free to mean not
    // found.
    std::size_t begin = 0;
    std::size_t end = 0;

    bool found() const { return end != 0; }
};

// Big-endian, as the container stores its numbers: the bytes 00 00 03 E8 give 1000. Access through
// at() throws std::out_of_range on a truncated box, which trimEditLists reports as a malformed
// index.
std::uint64_t readNumber(const Bytes &bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int index = 0; index < size; ++index) {
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(index));
    }
    return value;
}

// Fills from the last byte backwards; bits that do not fit in `size` bytes are dropped.
void writeNumber(Bytes &bytes, std::size_t at, int size, std::uint64_t value) {
    for (int index = size - 1; index >= 0; --index) {
        bytes.at(at + static_cast<std::size_t>(index)) = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// The first box of `type` directly inside `parent` (not found in a parent not found).
Span child(const Bytes &bytes, Span parent, const char *type) {
    std::size_t at = parent.begin;
    // Each box starts with a four-byte size, which counts the eight-byte header too, and a
    // four-byte type. A parent not found spans 0 to 0 and never enters the loop, so lookups can be
    // nested and checked once at the end.
    while (at + 8 <= parent.end) {
        const auto size = static_cast<std::size_t>(readNumber(bytes, at, 4));
        // A size below 8 would not move past the header, and one beyond the parent would leave it.
        // Either ends the search as not found.
        if (size < 8 || at + size > parent.end) {
            return {};
        }
        if (std::equal(type, type + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at + 4))) {
            return Span{at + 8, at + size};
        }
        at += size;
    }
    return {};
}

std::vector<Span> children(const Bytes &bytes, Span parent, const char *type) {
    std::vector<Span> found;
    Span rest = parent;
    // After each match the search goes on from that box's end, where its next sibling begins.
    for (Span next = child(bytes, rest, type); next.found(); next = child(bytes, rest, type)) {
        found.push_back(next);
        rest.begin = next.end;
    }
    return found;
}

// A full box's field: `offset32`/`offset64` after the version and flags for version 0/1, four or
// eight bytes long.
struct Field {
    std::size_t at;
    int size;
};

// Both offsets count from the start of the content, including its four bytes of version and flags.
// Version 1 widens the times before a field and so moves it. `wide` is false for a field that
// moves but keeps four bytes, such as the time scale: at 12 after two four-byte times, at 20 after
// two eight-byte ones.
Field field(const Bytes &bytes, Span box, std::size_t offset32, std::size_t offset64,
            bool wide = true) {
    const bool version1 = bytes.at(box.begin) == 1;
    return {box.begin + (version1 ? offset64 : offset32), version1 && wide ? 8 : 4};
}

std::uint64_t read(const Bytes &bytes, Field f) {
    return readNumber(bytes, f.at, f.size);
}

// Trims one track; answers its new length in the movie's time scale.
std::uint64_t trimTrack(Bytes &bytes, Span trak, std::uint64_t movieScale, double start,
                        double end) {
    const Span mdhd = child(bytes, child(bytes, trak, "mdia"), "mdhd");
    const Span tkhd = child(bytes, trak, "tkhd");
    const Span elst = child(bytes, child(bytes, trak, "edts"), "elst");
    // Thrown as a string, which trimEditLists catches and returns as its error text.
    if (!mdhd.found() || !tkhd.found() || !elst.found()) {
        throw std::string("a track has no edit list to trim");
    }
    const std::uint64_t mediaScale = read(bytes, field(bytes, mdhd, 12, 20, false));
    const std::uint64_t mediaLength = read(bytes, field(bytes, mdhd, 16, 24));
    // In seconds: media of 2 seconds trimmed by 0.5 and 0.25 shows 1.25.
    const double shown =
        static_cast<double>(mediaLength) / static_cast<double>(mediaScale) - start - end;
    if (shown <= 0) {
        throw std::string("the trims leave nothing of a track");
    }
    const bool version1 = bytes.at(elst.begin) == 1;
    // An entry is a duration and a media time of this size, then a four-byte rate: 12 bytes in
    // version 0, 20 in version 1. The entries begin at offset 8, after version, flags and count.
    const int size = version1 ? 8 : 4;
    const auto entries = static_cast<std::size_t>(readNumber(bytes, elst.begin + 4, 4));
    if (entries == 0) {
        throw std::string("an edit list is empty");
    }
    // The last entry shows the media; one before it would be an empty edit.
    const std::size_t last =
        elst.begin + 8 + (entries - 1) * static_cast<std::size_t>(2 * size + 4);
    // An edit's duration counts in the movie's time scale but its media time in the track's own.
    // With 1.25 seconds shown and a movie scale of 1000, the length is 1250.
    const auto length =
        static_cast<std::uint64_t>(std::llround(shown * static_cast<double>(movieScale)));
    // The start is added to the media time already there, which keeps any offset the muxer wrote.
    // At a media scale of 8000, trimming 0.5 seconds adds 4000.
    const std::uint64_t mediaTime =
        readNumber(bytes, last + static_cast<std::size_t>(size), size) +
        static_cast<std::uint64_t>(std::llround(start * static_cast<double>(mediaScale)));
    // Each number is overwritten at its old width, so no box changes size and the media offsets
    // stored elsewhere in the index stay valid.
    writeNumber(bytes, last, size, length);
    writeNumber(bytes, last + static_cast<std::size_t>(size), size, mediaTime);
    const Field trackLength = field(bytes, tkhd, 20, 28);
    writeNumber(bytes, trackLength.at, trackLength.size, length);
    return length;
}

} // namespace

// Works on a copy of the whole file in memory and writes it back only after every track has been
// trimmed. An error in parsing or trimming thus leaves the file on disk as it was.
std::string trimEditLists(const std::string &path, double start, double end) {
    Bytes bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            return "cannot read " + path;
        }
    }
    try {
        const Span moov = child(bytes, Span{0, bytes.size()}, "moov");
        const Span mvhd = child(bytes, moov, "mvhd");
        // This covers a missing `moov` as well, since a child of a box not found is not found
        // either.
        if (!mvhd.found()) {
            return "the file has no movie header";
        }
        const std::uint64_t movieScale = read(bytes, field(bytes, mvhd, 12, 20, false));
        // Tracks may differ in length after the trim, and the movie lasts as long as the longest
        // of them.
        std::uint64_t longest = 0;
        for (const Span trak : children(bytes, moov, "trak")) {
            longest = std::max(longest, trimTrack(bytes, trak, movieScale, start, end));
        }
        const Field movieLength = field(bytes, mvhd, 16, 24);
        writeNumber(bytes, movieLength.at, movieLength.size, longest);
    } catch (const std::string &error) {
        return error;
    } catch (const std::out_of_range &) {
        return "the file's index is malformed";
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? std::string{} : "cannot write " + path;
}

} // namespace veltrano::clipgen
