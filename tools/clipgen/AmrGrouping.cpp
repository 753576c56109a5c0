// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmrGrouping.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace veltrano::clipgen {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The array reference takes exactly four characters plus the terminator, so a code of another
// length does not compile. The first character lands in the top byte, as read32 delivers it from
// the file: "moov" becomes 0x6D6F6F76.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return std::uint32_t(code[0]) << 24 | std::uint32_t(code[1]) << 16 |
           std::uint32_t(code[2]) << 8 | std::uint32_t(code[3]);
}

// Frames per new sample, in turn.
constexpr int kGroupSizes[] = {4, 7, 2, 5, 8, 3, 6};

// Big-endian, as ISO media files store their numbers. The at() calls throw past the end, so a
// table cut short ends up as an error string from groupAmrSamples.
std::uint32_t read32(const Bytes &bytes, std::size_t at) {
    return std::uint32_t(bytes.at(at)) << 24 | std::uint32_t(bytes.at(at + 1)) << 16 |
           std::uint32_t(bytes.at(at + 2)) << 8 | std::uint32_t(bytes.at(at + 3));
}

void write32(Bytes &bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// One box of the index without its 8-byte header: serialize works the size out again from the
// content, so a body can be replaced by one of another length with no size to adjust.
struct Box {
    std::uint32_t type = 0;
    Bytes body;                // leaves only
    std::vector<Box> children; // containers only
    bool container = false;
};

// Only the boxes on the way from the index down to the sample tables are opened. Any other type,
// edit lists for instance, stays a leaf whose bytes are carried over as they are.
bool isContainer(std::uint32_t type) {
    static const std::set<std::uint32_t> containers = {
        fourCC("moov"), fourCC("trak"), fourCC("mdia"), fourCC("minf"), fourCC("stbl")};
    return containers.contains(type);
}

// Reads the boxes lying side by side in [begin, end), both positions in the whole of `bytes`, and
// calls itself for the inside of a container.
std::vector<Box> parseBoxes(const Bytes &bytes, std::size_t begin, std::size_t end) {
    std::vector<Box> boxes;
    while (begin + 8 <= end) {
        const std::uint32_t size = read32(bytes, begin);
        // A size under 8 could not even cover the header, and a size of 0 would keep the loop in
        // place for ever.
        if (size < 8 || begin + size > end) {
            throw std::runtime_error("malformed box in the index");
        }
        Box box;
        box.type = read32(bytes, begin + 4);
        box.container = isContainer(box.type);
        if (box.container) {
            box.children = parseBoxes(bytes, begin + 8, begin + size);
        } else {
            box.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(begin + 8),
                            bytes.begin() + static_cast<std::ptrdiff_t>(begin + size));
        }
        boxes.push_back(std::move(box));
        begin += size;
    }
    return boxes;
}

// Children are written to a buffer first, because a box's size comes before its content and is
// known only once they are done.
void serialize(const Box &box, Bytes &out) {
    Bytes content;
    if (box.container) {
        for (const Box &child : box.children) {
            serialize(child, content);
        }
    } else {
        content = box.body;
    }
    write32(out, static_cast<std::uint32_t>(content.size() + 8));
    write32(out, box.type);
    out.insert(out.end(), content.begin(), content.end());
}

// The first child of that type, or null. The pointer reaches into `parent.children`, so it holds
// only while that vector is not resized.
Box *child(Box &parent, std::uint32_t type) {
    for (Box &box : parent.children) {
        if (box.type == type) {
            return &box;
        }
    }
    return nullptr;
}

Box *sampleTable(Box &track) {
    Box *media = child(track, fourCC("mdia"));
    Box *info = media ? child(*media, fourCC("minf")) : nullptr;
    return info ? child(*info, fourCC("stbl")) : nullptr;
}

bool holdsAmr(Box &table) {
    const Box *descriptions = child(table, fourCC("stsd"));
    // The body starts with 4 bytes of version and flags, 4 of entry count and 4 of the first
    // entry's size, which puts that entry's format code at 12. Only the first entry is looked at.
    return descriptions != nullptr && descriptions->body.size() >= 16 &&
           read32(descriptions->body, 12) == fourCC("samr");
}

// The sample tables with their run-length coding undone: one size and one duration for each
// sample, one count for each chunk.
struct Tables {
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint32_t> durations;
    std::vector<std::uint32_t> samplesPerChunk;
};

Tables readTables(Box &table) {
    Tables tables;
    const Bytes &stsz = child(table, fourCC("stsz"))->body;
    const std::uint32_t uniform = read32(stsz, 4);
    const std::uint32_t count = read32(stsz, 8);
    for (std::uint32_t index = 0; index < count; ++index) {
        // A non-zero uniform size applies to every sample, and no list of sizes follows it.
        tables.sizes.push_back(uniform != 0 ? uniform : read32(stsz, 12 + 4 * index));
    }
    const Bytes &stts = child(table, fourCC("stts"))->body;
    for (std::uint32_t entry = 0; entry < read32(stts, 4); ++entry) {
        tables.durations.insert(tables.durations.end(), read32(stts, 8 + 8 * entry),
                                read32(stts, 12 + 8 * entry));
    }
    Box *offsets = child(table, fourCC("stco"));
    offsets = offsets ? offsets : child(table, fourCC("co64"));
    const std::uint32_t chunks = read32(offsets->body, 4);
    const Bytes &stsc = child(table, fourCC("stsc"))->body;
    const std::uint32_t entries = read32(stsc, 4);
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        const std::uint32_t first = read32(stsc, 8 + 12 * entry);
        // An entry holds until the chunk where the next one starts, the last until the final
        // chunk; chunks count from 1. With 5 chunks and entries (first 1, 3 samples) and (first 4,
        // 2 samples), the runs are 4 - 1 = 3 and 6 - 4 = 2 chunks long, giving 3, 3, 3, 2, 2.
        const std::uint32_t last =
            entry + 1 < entries ? read32(stsc, 8 + 12 * (entry + 1)) : chunks + 1;
        tables.samplesPerChunk.insert(tables.samplesPerChunk.end(), last - first,
                                      read32(stsc, 12 + 12 * entry));
    }
    if (tables.durations.size() != tables.sizes.size()) {
        throw std::runtime_error("the AMR track's tables disagree");
    }
    return tables;
}

// Merges neighbouring samples by adding up their sizes and durations, never across a chunk's end.
// Each chunk thus keeps its bytes and its start, and the chunk offsets stay valid.
Tables regroup(const Tables &single) {
    Tables grouped;
    std::size_t sample = 0;
    std::size_t turn = 0;
    for (std::uint32_t inChunk : single.samplesPerChunk) {
        std::uint32_t made = 0;
        for (std::uint32_t left = inChunk; left > 0;) {
            // The turn runs on from chunk to chunk, also after a group cut short. Two chunks of 10
            // frames become 4 + 6 (of 7) and then 2 + 5 + 3 (of 8).
            const auto group =
                std::min<std::uint32_t>(left, kGroupSizes[turn++ % std::size(kGroupSizes)]);
            std::uint32_t size = 0;
            std::uint32_t duration = 0;
            for (std::uint32_t frame = 0; frame < group; ++frame, ++sample) {
                size += single.sizes.at(sample);
                duration += single.durations.at(sample);
            }
            grouped.sizes.push_back(size);
            grouped.durations.push_back(duration);
            left -= group;
            ++made;
        }
        grouped.samplesPerChunk.push_back(made);
    }
    return grouped;
}

// Version 0 and no flags.
Bytes fullBoxHeader() {
    return Bytes(4, 0);
}

void writeTables(Box &table, const Tables &tables) {
    Bytes stsz = fullBoxHeader();
    // A uniform size of 0 says that a list of sizes follows.
    write32(stsz, 0);
    write32(stsz, static_cast<std::uint32_t>(tables.sizes.size()));
    for (std::uint32_t size : tables.sizes) {
        write32(stsz, size);
    }
    child(table, fourCC("stsz"))->body = stsz;

    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs; // count, duration
    for (std::uint32_t duration : tables.durations) {
        // Equal durations in a row share an entry: 640, 640, 1120 is written as (2, 640), (1,
        // 1120).
        if (runs.empty() || runs.back().second != duration) {
            runs.emplace_back(0, duration);
        }
        ++runs.back().first;
    }
    Bytes stts = fullBoxHeader();
    write32(stts, static_cast<std::uint32_t>(runs.size()));
    for (const auto &[count, duration] : runs) {
        write32(stts, count);
        write32(stts, duration);
    }
    child(table, fourCC("stts"))->body = stts;

    Bytes entries;
    std::uint32_t entryCount = 0;
    for (std::size_t chunk = 0; chunk < tables.samplesPerChunk.size(); ++chunk) {
        // An entry is needed only where the count changes: 2, 2, 3 samples give entries for chunks
        // 1 and 3.
        if (chunk == 0 || tables.samplesPerChunk[chunk] != tables.samplesPerChunk[chunk - 1]) {
            write32(entries, static_cast<std::uint32_t>(chunk + 1));
            write32(entries, tables.samplesPerChunk[chunk]);
            // The sample description used, counted from 1.
            write32(entries, 1);
            ++entryCount;
        }
    }
    Bytes stsc = fullBoxHeader();
    write32(stsc, entryCount);
    stsc.insert(stsc.end(), entries.begin(), entries.end());
    child(table, fourCC("stsc"))->body = stsc;
}

struct TopBox {
    std::size_t offset;
    std::uint32_t size;
    std::uint32_t type;
};

std::vector<TopBox> topLevel(const Bytes &file) {
    std::vector<TopBox> boxes;
    for (std::size_t offset = 0; offset + 8 <= file.size();) {
        const std::uint32_t size = read32(file, offset);
        // This also turns down the special sizes 0 (up to the end of the file) and 1 (a 64-bit
        // size follows).
        if (size < 8) {
            throw std::runtime_error("unexpected top-level box size");
        }
        boxes.push_back({offset, size, read32(file, offset + 4)});
        offset += size;
    }
    return boxes;
}

} // namespace

// Only the index is taken apart and rebuilt; the bytes before and after it are copied. Every check
// comes before the file is opened for writing, so an error reported here leaves it as it was. A
// file without an AMR track is written back and counts as success.
std::string groupAmrSamples(const std::string &path, bool markAsSmv) {
    try {
        std::ifstream in(path, std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), {}};
        std::optional<TopBox> movie;
        bool mediaSeen = false;
        for (const TopBox &box : topLevel(file)) {
            mediaSeen = mediaSeen || box.type == fourCC("mdat");
            if (box.type == fourCC("moov")) {
                // Chunk offsets count from the start of the file. An index that changes length
                // ahead of the media would move the media away from them.
                if (!mediaSeen) {
                    return "grouping AMR samples needs the index after the media data";
                }
                movie = box;
            }
        }
        if (!movie) {
            return "the file has no index (moov)";
        }
        Box moov{fourCC("moov"),
                 {},
                 parseBoxes(file, movie->offset + 8, movie->offset + movie->size),
                 true};
        for (Box &track : moov.children) {
            Box *table = track.type == fourCC("trak") ? sampleTable(track) : nullptr;
            if (table != nullptr && holdsAmr(*table)) {
                writeTables(*table, regroup(readTables(*table)));
                if (markAsSmv) {
                    Bytes &entry = child(*table, fourCC("stsd"))->body;
                    const std::uint8_t smv[] = {'s', 's', 'm', 'v'};
                    // The new code is as long as the old one, and holdsAmr has made sure that the
                    // body reaches 16 bytes.
                    std::copy(std::begin(smv), std::end(smv), entry.begin() + 12);
                }
            }
        }
        Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(movie->offset));
        serialize(moov, out);
        out.insert(out.end(),
                   file.begin() + static_cast<std::ptrdiff_t>(movie->offset + movie->size),
                   file.end());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(out.data()),
                   static_cast<std::streamsize>(out.size()));
        return {};
    } catch (const std::exception &error) {
        return std::string("grouping AMR samples: ") + error.what();
    }
}

} // namespace veltrano::clipgen
