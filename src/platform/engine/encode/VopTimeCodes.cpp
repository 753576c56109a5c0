// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/encode/VopTimeCodes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace veltrano::platform::engine {
namespace {

constexpr std::uint8_t kVopStartCode[] = {0x00, 0x00, 0x01, 0xB6};
constexpr int kBVop = 2;
constexpr int kMostSeconds = 64; // a longer run of ones is no header of ours

// Bits of a packet, most significant first.
class BitReader {
public:
    BitReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_bits(size * 8) {}

    bool more(std::size_t count) const { return m_position + count <= m_bits; }
    std::size_t position() const { return m_position; }
    void seek(std::size_t position) { m_position = position; }

    unsigned bit() {
        const unsigned value = (m_data[m_position / 8] >> (7 - m_position % 8)) & 1U;
        ++m_position;
        return value;
    }

    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int index = 0; index < count; ++index) {
            value = value << 1 | bit();
        }
        return value;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_bits;
    std::size_t m_position = 0;
};

class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int index = count - 1; index >= 0; --index) {
            bit((value >> index) & 1U);
        }
    }

    void bit(unsigned value) {
        if (m_position % 8 == 0) {
            m_bytes.push_back(0);
        }
        m_bytes.back() |= static_cast<std::uint8_t>(value << (7 - m_position % 8));
        ++m_position;
    }

    // Bits [from, to) of `reader`, a byte at a time where it can.
    void copy(BitReader &reader, std::size_t from, std::size_t to) {
        reader.seek(from);
        while (reader.position() + 8 <= to) {
            bits(reader.bits(8), 8);
        }
        while (reader.position() < to) {
            bit(reader.bit());
        }
    }

    // MPEG-4's stuffing before the next start code: a zero, then ones to the byte's end.
    void stuff() {
        bit(0);
        while (m_position % 8 != 0) {
            bit(1);
        }
    }

    const std::vector<std::uint8_t> &bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// The number of bits of a VOP's time increment for a clock of `clock` ticks a second, as
// decoders read it: enough for clock - 1, at least one.
int incrementBits(std::int64_t clock) {
    int bits = 0;
    for (std::int64_t value = clock - 1; value > 0; value >>= 1) {
        ++bits;
    }
    return bits < 1 ? 1 : bits;
}

// Where a VOP's time code lies in a packet: from the whole seconds to the marker after the
// increment.
struct TimeField {
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint32_t seconds = 0;
};

bool findTimeField(const AVPacket &packet, int incrementBits, TimeField &field) {
    const auto *begin = packet.data;
    const auto *end = packet.data + packet.size;
    const auto *code = std::search(begin, end, std::begin(kVopStartCode), std::end(kVopStartCode));
    if (code == end) {
        return false;
    }
    BitReader reader(begin, static_cast<std::size_t>(packet.size));
    reader.seek(static_cast<std::size_t>(code - begin + 4) * 8);
    if (!reader.more(2) || reader.bits(2) == kBVop) {
        return false; // a B-VOP counts from another picture
    }
    field.start = reader.position();
    while (reader.more(1) && reader.bit() == 1) {
        if (++field.seconds > kMostSeconds) {
            return false;
        }
    }
    if (!reader.more(static_cast<std::size_t>(incrementBits) + 2) || reader.bit() != 1) {
        return false;
    }
    reader.bits(incrementBits);
    if (reader.bit() != 1) {
        return false;
    }
    field.end = reader.position();
    return true;
}

// Where the packet's stuffing starts: its last zero bit.
std::size_t stuffingStart(const AVPacket &packet) {
    for (int byte = packet.size - 1; byte >= 0; --byte) {
        const unsigned value = packet.data[byte];
        for (int bit = 0; bit < 8; ++bit) {
            if (((value >> bit) & 1U) == 0) {
                return static_cast<std::size_t>(byte) * 8 + (7 - bit);
            }
        }
    }
    return 0;
}

EngineError replaceData(AVPacket &packet, const std::vector<std::uint8_t> &bytes) {
    const int size = static_cast<int>(bytes.size());
    if (size > packet.size && av_grow_packet(&packet, size - packet.size) < 0) {
        return engineError(memFullErr, "out of memory stamping a picture's time");
    }
    std::memcpy(packet.data, bytes.data(), bytes.size());
    av_shrink_packet(&packet, size);
    return noError();
}

} // namespace

VopTimeCodes::VopTimeCodes(AVRational timeBase)
    : m_step(timeBase.num), m_clock(timeBase.den), m_incrementBits(incrementBits(timeBase.den)) {}

EngineError VopTimeCodes::stamp(AVPacket &packet) {
    TimeField field;
    if (packet.pts < 0 || !findTimeField(packet, m_incrementBits, field)) {
        return noError();
    }
    const std::int64_t time = packet.pts * m_step;
    const std::int64_t second = time / m_clock;
    const std::int64_t seconds = second - m_lastSecond;
    if (seconds < 0 || seconds > kMostSeconds) {
        return noError(); // out of order: no time code of the stream's own says so
    }
    m_lastSecond = second;
    if (av_packet_make_writable(&packet) < 0) {
        return engineError(memFullErr, "out of memory stamping a picture's time");
    }
    BitWriter writer;
    BitReader reader(packet.data, static_cast<std::size_t>(packet.size));
    writer.copy(reader, 0, field.start);
    for (std::int64_t count = 0; count < seconds; ++count) {
        writer.bit(1);
    }
    writer.bits(0b01, 2); // the end of the seconds, a marker
    writer.bits(static_cast<std::uint32_t>(time % m_clock), m_incrementBits);
    writer.bit(1);
    if (static_cast<std::uint32_t>(seconds) == field.seconds) {
        // The same length: the rest stays where it is.
        std::memcpy(packet.data, writer.bytes().data(), writer.bytes().size() - 1);
        const std::size_t last = writer.bytes().size() - 1;
        const unsigned kept = 8 - field.end % 8; // the bits after the field in its last byte
        const auto mask = static_cast<std::uint8_t>(kept == 8 ? 0 : (1U << kept) - 1);
        packet.data[last] =
            static_cast<std::uint8_t>((writer.bytes()[last] & ~mask) | (packet.data[last] & mask));
        return noError();
    }
    const std::size_t payloadEnd = stuffingStart(packet);
    if (payloadEnd < field.end) {
        return noError();
    }
    writer.copy(reader, field.end, payloadEnd);
    writer.stuff();
    return replaceData(packet, writer.bytes());
}

} // namespace veltrano::platform::engine
