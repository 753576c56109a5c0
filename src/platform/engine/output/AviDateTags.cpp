// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/output/AviDateTags.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <unistd.h>

namespace veltrano::platform::engine {
namespace {

// Formats a recording time as the two date texts an AVI carries, and puts one of them into a
// finished file by trading padding for it. Both formatters go through localTime and return an
// empty text when it refuses the time. addDateTimeOriginal reads the start of the file, findLayout
// finds the end of the hdrl list and the JUNK chunk after it, and the bytes between those two
// points are rebuilt at the same total length. File access is by pread and pwrite, so the
// descriptor's own position stays put.
constexpr const char *kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The RIFF header, the hdrl list and the INFO list all lie well within this.
constexpr std::size_t kHeaderReadSize = 64 * 1024;
// A four-byte tag and a four-byte little-endian size. The size counts neither these eight bytes
// nor the byte that pads an odd chunk.
constexpr std::size_t kChunkHeader = 8;

// Nothing for a time the calendar functions refuse (a file time of INT64_MAX) or whose year does
// not fit the forms' four digits.
std::optional<std::tm> localTime(std::time_t time) {
    std::tm parts{};
    // tm_year counts from 1900, so -1900 to 8099 stands for the years 0 to 9999.
    if (localtime_r(&time, &parts) == nullptr || parts.tm_year < -1900 ||
        parts.tm_year > 9999 - 1900) {
        return std::nullopt;
    }
    return parts;
}

// Does no bounds check: the caller must know that four bytes follow `at`. The top byte is cast
// before its shift because a promoted int would run into the sign bit.
std::uint32_t readLe32(const std::vector<std::uint8_t> &bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void writeLe32(std::uint8_t *to, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        to[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

bool isTag(const std::vector<std::uint8_t> &bytes, std::size_t at, const char *tag) {
    return at + 4 <= bytes.size() && std::memcmp(&bytes[at], tag, 4) == 0;
}

// Where the muxer's header pieces lie: the hdrl list's end, then the JUNK chunk after it.
struct HeaderLayout {
    std::size_t hdrlEnd = 0;
    std::size_t junkStart = 0;
    std::size_t junkEnd = 0;
};

// Walks the chunks after hdrl until the first JUNK. Reaching the movi list first means there is no
// padding ahead of the movie data. junkEnd comes from the file's own size field and may lie beyond
// `bytes`, so the caller has to check it.
std::optional<HeaderLayout> findLayout(const std::vector<std::uint8_t> &bytes) {
    if (!isTag(bytes, 0, "RIFF") || !isTag(bytes, 8, "AVI ") || !isTag(bytes, 12, "LIST") ||
        !isTag(bytes, 20, "hdrl")) {
        return std::nullopt;
    }
    HeaderLayout layout;
    layout.hdrlEnd = 12 + kChunkHeader + readLe32(bytes, 16);
    for (std::size_t at = layout.hdrlEnd; at + kChunkHeader <= bytes.size();) {
        const std::size_t size = readLe32(bytes, at + 4);
        if (isTag(bytes, at, "JUNK")) {
            layout.junkStart = at;
            layout.junkEnd = at + kChunkHeader + size;
            return layout;
        }
        if (isTag(bytes, at, "LIST") && isTag(bytes, at + 8, "movi")) {
            return std::nullopt;
        }
        // Chunks start on even offsets: a size of 27 advances 8 + 27 + 1 = 36 bytes.
        at += kChunkHeader + size + (size & 1);
    }
    return std::nullopt;
}

bool writeAt(int fd, const std::uint8_t *data, std::size_t size, off_t offset) {
    const ssize_t written = pwrite(fd, data, size, offset);
    // A short write sets no errno, and ioFailure builds its message from errno.
    if (written >= 0 && static_cast<std::size_t>(written) != size) {
        errno = EIO;
    }
    return written >= 0 && static_cast<std::size_t>(written) == size;
}

EngineError ioFailure(const char *what) {
    return engineError(osErrFromErrno(errno, ioErr),
                       std::string(what) + " the output file: " + std::strerror(errno));
}

} // namespace

std::string riffCreationDate(std::time_t time) {
    const std::optional<std::tm> calendar = localTime(time);
    if (!calendar) {
        return {};
    }
    const std::tm &parts = *calendar;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday);
    return text;
}

std::string aviDateTimeOriginal(std::time_t time) {
    const std::optional<std::tm> calendar = localTime(time);
    if (!calendar) {
        return {};
    }
    const std::tm &parts = *calendar;
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d\n", kDays[parts.tm_wday],
                  kMonths[parts.tm_mon], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  parts.tm_year + 1900);
    return text;
}

EngineError addDateTimeOriginal(int fd, std::time_t recorded) {
    std::vector<std::uint8_t> bytes(kHeaderReadSize);
    const ssize_t count = pread(fd, bytes.data(), bytes.size(), 0);
    if (count < 0) {
        return ioFailure("cannot read back");
    }
    bytes.resize(static_cast<std::size_t>(count));
    const std::optional<HeaderLayout> layout = findLayout(bytes);
    std::string date = aviDateTimeOriginal(recorded);
    if (date.empty()) {
        return noError();
    }
    date.push_back('\0');
    // The usual date is 25 characters and a NUL, 26 bytes, which makes a chunk of 34.
    const std::size_t chunkSize = kChunkHeader + date.size() + (date.size() & 1);
    // What is left of the JUNK must still hold its own header, so a 34-byte chunk needs a JUNK of
    // at least 42 bytes, header included.
    if (!layout || layout->junkEnd > bytes.size() ||
        layout->junkEnd - layout->junkStart < chunkSize + kChunkHeader) {
        return noError();
    }
    // [IDIT][what lay between hdrl and JUNK][the smaller JUNK], over the same bytes as before.
    std::vector<std::uint8_t> region(layout->junkEnd - layout->hdrlEnd, 0);
    std::memcpy(region.data(), "IDIT", 4);
    writeLe32(region.data() + 4, static_cast<std::uint32_t>(date.size()));
    std::memcpy(region.data() + kChunkHeader, date.data(), date.size());
    const std::size_t between = layout->junkStart - layout->hdrlEnd;
    std::memcpy(region.data() + chunkSize, &bytes[layout->hdrlEnd], between);
    std::uint8_t *junk = region.data() + chunkSize + between;
    std::memcpy(junk, "JUNK", 4);
    // A JUNK of 1008 bytes in all gives up 34 and keeps 1008 - 34 - 8 = 966 as its new size.
    writeLe32(junk + 4, static_cast<std::uint32_t>(layout->junkEnd - layout->junkStart - chunkSize -
                                                   kChunkHeader));
    std::uint8_t hdrlSize[4];
    // The list grows over the IDIT chunk placed right at its old end. The RIFF size stays, as the
    // file's length does.
    writeLe32(hdrlSize, readLe32(bytes, 16) + static_cast<std::uint32_t>(chunkSize));
    // The region goes first: until the size is written, hdrl still ends where it did and IDIT is
    // merely a chunk after it.
    if (!writeAt(fd, region.data(), region.size(), static_cast<off_t>(layout->hdrlEnd)) ||
        !writeAt(fd, hdrlSize, sizeof hdrlSize, 16)) {
        return ioFailure("cannot write the date into");
    }
    return noError();
}

} // namespace veltrano::platform::engine
