// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/ProfileText.h"

#include <cstdint>
#include <string_view>

namespace veltrano::win32::profile {
namespace {

// Turns a profile file's bytes into text that can be edited as UTF-8, and back. Bytes that start
// with the UTF-16 mark are converted unit by unit, and encoding walks the UTF-8 one code point at
// a time to rebuild the units; other bytes pass through unchanged both ways. The encoding and an
// odd last byte travel with the text, so a caller should edit the text alone. Lone surrogates
// survive only while appendUtf8 writes them and nextPoint accepts them.
constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-8, and a lone surrogate in the same three-byte form, so that it survives the round trip.
void appendUtf8(std::string &out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        // U+20AC becomes E2 82 AC, and the lone surrogate D800 becomes ED A0 80.
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

void appendUtf16(std::string &out, char32_t point) {
    const auto appendUnit = [&out](char32_t unit) {
        // Low byte first, to match the little-endian mark: U+0041 is written as 41 00.
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    if (point < 0x10000) {
        appendUnit(point);
    } else {
        // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
        appendUnit(0xD800 + ((point - 0x10000) >> 10));
        appendUnit(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
}

// The code point of the sequence at `at` (advanced past it); U+FFFD and one byte for a byte that
// starts no sequence, or one that is overlong or beyond Unicode.
char32_t nextPoint(std::string_view text, std::size_t &at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // C0 and C1 could only start overlong forms, and F5 upwards only points beyond 0x10FFFF.
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return kReplacement;
    }
    // The shifted mask keeps the lead's payload: five bits for length 2, four for 3, three for 4.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again: E2 41
            // 42 gives U+FFFD, "A", "B".
            ++at;
            return kReplacement;
        }
        point = point << 6 | (next & 0x3F);
    }
    // Indexed by length. E0 80 AF decodes to 0x2F, which is below 0x800 and so overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10FFFF) {
        ++at;
        return kReplacement;
    }
    at += static_cast<std::size_t>(length);
    return point;
}

} // namespace

ProfileText decodeProfileText(std::string bytes) {
    if (!std::string_view(bytes).starts_with(kUtf16Mark))
        return {TextEncoding::CodePage, std::move(bytes), {}};
    ProfileText decoded{TextEncoding::Utf16, {}, {}};
    // Five bytes give an end of 4, and the byte at 4 goes to oddByte.
    const std::size_t end = bytes.size() - (bytes.size() % 2);
    const auto unitAt = [&bytes](std::size_t at) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    for (std::size_t at = kUtf16Mark.size(); at < end; at += 2) {
        const char32_t unit = unitAt(at);
        // Since end is even, at + 2 < end means that both bytes of the next unit are there.
        if (isHighSurrogate(unit) && at + 2 < end && isLowSurrogate(unitAt(at + 2))) {
            appendUtf8(decoded.text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00));
            at += 2;
        } else {
            appendUtf8(decoded.text, unit);
        }
    }
    decoded.oddByte = bytes.substr(end);
    return decoded;
}

std::string encodeProfileText(const ProfileText &text) {
    if (text.encoding == TextEncoding::CodePage)
        return text.text;
    std::string bytes(kUtf16Mark);
    // nextPoint moves at least one byte forward even on bad input, so this loop ends.
    for (std::size_t at = 0; at < text.text.size();)
        appendUtf16(bytes, nextPoint(text.text, at));
    return bytes + text.oddByte;
}

} // namespace veltrano::win32::profile
