// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding the source's sound track, every frame of it. AMR samples in 3GP hold several frames
// and the decoders read only the first frame of a packet, so packets are split by the codec's
// parser first. A frame the decoder refuses (AMR silence descriptors, no-data frames, damage),
// and what a packet it read only in part lacks of its length, become silence, so the sound stays
// in sync and the export goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

class AudioDecoder {
public:
    struct Sink {
        std::function<EngineError(AVFrame &)> frame;
        // `samples` of silence at the decoder's rate; `pts` in the stream's time base or
        // AV_NOPTS_VALUE.
        std::function<EngineError(int samples, std::int64_t pts)> silence;
    };

    // Fails (cannotExportErr) when the libraries cannot decode the track's codec.
    static std::unique_ptr<AudioDecoder> open(const AVStream &stream, EngineError &error);

    // Decodes `packet` (nullptr: the end, flush).
    EngineError decode(const AVPacket *packet, const Sink &sink);

    const AVCodecContext &context() const { return *m_context; }

    // What a person must hear of the packets the decoder could not read (in whole or in part)
    // and the silence that stands in for them; empty when there were none. AMR's silence
    // descriptors and no-data frames are refused by design and do not count.
    std::string damageWarning() const;

private:
    // What one packet decoded to.
    struct Decoded {
        int samples = 0;
        bool refused = false; // the decoder refused the packet, or the rest of it
    };

    AudioDecoder(CodecContextPtr context, ParserPtr parser, AVRational timeBase);
    EngineError decodeWhole(const AVPacket &packet, const Sink &sink);
    EngineError decodeSplit(const AVPacket &packet, const Sink &sink, bool flush);
    EngineError receiveFrames(const Sink &sink, Decoded &decoded);
    // Silence for what `packet` should have held beyond the `decodedSamples` it gave.
    EngineError standIn(const AVPacket &packet, int decodedSamples, const Sink &sink);
    void countDamage(int samples);
    int packetSamples(const AVPacket &packet) const;

    CodecContextPtr m_context;
    ParserPtr m_parser;
    AVRational m_timeBase;
    FramePtr m_frame;
    PacketPtr m_part;
    int m_damagedPackets = 0;
    std::int64_t m_damagedSamples = 0;
};

} // namespace veltrano::platform::engine
