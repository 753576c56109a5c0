// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/source/SourceReader.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/MovieReport.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace veltrano::platform::engine {
namespace {

// A track whose sample format the probe left open is taken as eight-bit 4:2:0, as most are. The
// sides are the probe's magnitudes, any int each: the area and a half of it fit in 63 bits.
std::int64_t pictureBytes(AVPixelFormat format, int width, int height) {
    // Both kinds of failure reach the fallback: an open format gives -1 here, and the library
    // answers with a negative number for sides it refuses.
    const int bytes =
        format == AV_PIX_FMT_NONE ? -1 : av_image_get_buffer_size(format, width, height, 1);
    // Widened before the multiplication, which could overflow an int. For 1920x1080 the fallback
    // gives 2073600 + 1036800 = 3110400 bytes, the same as tightly packed 4:2:0.
    const std::int64_t area = static_cast<std::int64_t>(width) * height;
    return bytes > 0 ? bytes : area + area / 2;
}

// The AVI muxer writes at most this many empty chunks for one gap in the time stamps.
constexpr std::int64_t kLongestHold = 60000;

// runTrack recognises this code and then pushes no closing item, because the queue has already
// refused one.
EngineError stopped() {
    return engineError(userCanceledErr, "the export was stopped");
}

} // namespace

SourceReader::SourceReader(const SourceRequest &request) : m_request(request) {}

std::unique_ptr<SourceReader> SourceReader::open(const SourceRequest &request,
                                                 std::unique_ptr<Demuxer> probed,
                                                 EngineError &error) {
    std::unique_ptr<SourceReader> reader(new SourceReader(request));
    error = noError();
    // A probed demuxer that does not match stays in the parameter and is released on return. With
    // either demuxer, probeMovie fills this reader's own m_info.
    if (probed && probed->reads(request.fd, request.path)) {
        reader->m_demuxer = std::move(probed);
    } else {
        reader->m_demuxer = Demuxer::open(request.fd, request.path, error);
    }
    if (!error.failed()) {
        error = concerning(request.path, probeMovie(*reader->m_demuxer, reader->m_info));
    }
    if (!error.failed()) {
        error = reader->openTracks();
    }
    return error.failed() ? nullptr : std::move(reader);
}

// The two tracks fail differently: a video decoder that does not open fails the whole source,
// while openAudio reports its trouble as a warning and leaves the sound out.
EngineError SourceReader::openTracks() {
    if (m_info.videoStream >= 0) {
        const AVStream &stream = *m_demuxer->format().streams[m_info.videoStream];
        m_decodedPictureBytes = pictureBytes(static_cast<AVPixelFormat>(stream.codecpar->format),
                                             m_info.codedWidth, m_info.codedHeight);
        EngineError error;
        m_videoDecoder =
            VideoDecoder::open(stream, m_request.decoderThreads,
                               outputReduction(m_info.codedWidth, m_info.codedHeight,
                                               m_request.outputWidth, m_request.outputHeight),
                               error);
        if (error.failed()) {
            return error;
        }
        // exportTime counts from the export's start, so the grid's offset is moved by the same
        // amount: an offset of 40000 with a start of 1000000 becomes -960000. The subtraction
        // saturates, so extreme values clamp instead of overflowing.
        m_grid.emplace(m_request.timing.frameRate,
                       av_sat_sub64(m_request.timing.gridOffset, m_request.start));
    }
    openAudio();
    if (!hasVideo() && !hasAudio()) {
        return engineError(cannotExportErr, "the movie has no track that can be converted");
    }
    if (hasVideo()) {
        m_demuxer->keepOnly(m_info.videoStream); // the sound's thread reads its own
    } else {
        // Without video, the sound reads through the demuxer already open. With video this pointer
        // stays null, which tells readSound to open one of its own. It never owns what it points
        // at.
        m_soundSource = m_demuxer.get();
    }
    return noError();
}

void SourceReader::openAudio() {
    if (m_info.audioStream < 0) {
        return;
    }
    const AVStream &stream = *m_demuxer->format().streams[m_info.audioStream];
    EngineError error;
    m_audioDecoder = AudioDecoder::open(stream, error);
    const AudioFormat output =
        outputAudioFormat(stream.codecpar->sample_rate, stream.codecpar->ch_layout.nb_channels);
    // The decoder is dropped even if it opened, because hasAudio looks at the decoder alone. While
    // it is set, m_audio and m_timeline must be set too.
    if (error.failed() || output.channels == 0) {
        m_audioDecoder.reset();
        reportMovieWarning(m_request.path,
                           (error.failed() ? error.reason : "the sound has no sample rate") +
                               "; the sound is left out");
        return;
    }
    // The timeline counts samples at the converter's output rate, not the source's, so every
    // sample count given to it must be converted first.
    m_audio = std::make_unique<AudioConverter>(output);
    m_timeline.emplace(m_audio->sampleRate(), m_request.length);
}

// The queue and the step are stored before reading starts, as pushPicture and pushSpan use them
// from deep inside the decoder's callbacks. The queue must outlive this call.
void SourceReader::runVideo(SourceQueue &queue, PictureStep step) {
    m_videoQueue = &queue;
    m_pictureStep = std::move(step);
    runTrack(queue, [this] { return readVideo(); });
}

// May run beside runVideo: the state it changes (queue, demuxer, decoder, timeline, end) is the
// sound's own, and m_request and m_info are only read by both.
void SourceReader::runSound(SourceQueue &queue) {
    m_soundQueue = &queue;
    runTrack(queue, [this] { return readSound(); });
}

void SourceReader::runTrack(SourceQueue &queue, const std::function<EngineError()> &read) {
    SourceItem end;
    try {
        end.error = read();
    } catch (const std::bad_alloc &) {
        // Nothing may leave the helper thread: the calling thread gets the failure instead.
        end.error = engineError(memFullErr, "out of memory reading the movie");
    }
    // Success passes this test too, so the closing item tells the calling thread either that the
    // track is complete or why it failed. It has to be pushed before the queue is closed.
    if (end.error.code != userCanceledErr) {
        queue.push(std::move(end));
    }
    queue.close();
}

// Reads `stream`'s packets from `demuxer` to the end; `reached` is how far the track got, for
// the warning about a damaged tail.
EngineError SourceReader::readPackets(Demuxer &demuxer, int stream, const PacketSink &sink,
                                      std::int64_t &reached) {
    PacketPtr packet = makePacket();
    if (!packet) {
        return engineError(memFullErr, "out of memory reading the movie");
    }
    // Beside the video the sound reads the file on its own, and may meet damage the video's
    // reader never reads: then the sound alone ends early, which a person must learn too.
    const std::string damaged = &demuxer == m_demuxer.get() ? "the movie" : "the sound";
    for (;;) {
        const int result = demuxer.readPacket(*packet);
        // Tested first because AVERROR_EOF is itself a large negative tag, which the tests below
        // would take for damage.
        if (result == AVERROR_EOF) {
            // A file cut short while it was read ends early; that is no whole movie.
            return concerning(m_request.path, checkMovieWhole(demuxer, m_info));
        }
        // System errors are small negated errno values, while the library's own are four-character
        // tags far below them. AVERROR(EIO), a small number, fails the export here;
        // AVERROR_INVALIDDATA, -1094995529, goes on to the damage branch, and so does EAGAIN.
        if (result < 0 && result > -4096 && result != AVERROR(EAGAIN)) {
            return concerning(m_request.path, libraryError("av_read_frame", result, ioErr));
        }
        if (result < 0) {
            // A damaged tail ends the source; what came before is converted.
            reportMovieWarning(m_request.path, damaged + " is damaged after " +
                                                   std::to_string(reached / 1000) +
                                                   " ms (av_read_frame: " + avErrorText(result) +
                                                   "); the rest is left out");
            // Reported as success, so that decodeTrack still drains the decoder and the track is
            // finished with what it has.
            return noError();
        }
        // A sample the end of a file cut short cuts through would decode to damage only.
        const bool cutThrough = (packet->flags & AV_PKT_FLAG_CORRUPT) != 0 && packet->pos >= 0 &&
                                packet->pos + packet->size >= demuxer.fileSize();
        // With a file of 1000 bytes, a packet flagged corrupt at position 900 with size 200 is
        // skipped. An unflagged packet ending exactly at 1000 is decoded.
        EngineError error =
            packet->stream_index == stream && !cutThrough ? sink(*packet) : noError();
        // The packet is reused for the next read, so its data is released on every path, including
        // after a sink's failure.
        av_packet_unref(packet.get());
        if (error.failed()) {
            return error;
        }
    }
}

template <typename Decoder, typename Sink>
EngineError SourceReader::decodeTrack(Demuxer &demuxer, int stream, Decoder &decoder,
                                      const Sink &sink, std::int64_t &reached) {
    const EngineError error = readPackets(
        demuxer, stream, [&](const AVPacket &packet) { return decoder.decode(&packet, sink); },
        reached);
    // The null packet makes the decoder give up the frames it still holds back, such as reordered
    // pictures. After an error it is not drained, as nothing more is wanted.
    return error.failed() ? error : decoder.decode(nullptr, sink);
}

EngineError SourceReader::readVideo() {
    const auto pictureSink = [this](AVFrame &picture) { return takePicture(picture); };
    // m_videoEnd goes by reference: takePicture moves it on while packets are read, so a warning
    // about damage names the point reached by then. finishVideo has to wait for the drain, which
    // may still deliver pictures.
    const EngineError error =
        decodeTrack(*m_demuxer, m_info.videoStream, *m_videoDecoder, pictureSink, m_videoEnd);
    return error.failed() ? error : finishVideo();
}

EngineError SourceReader::readSound() {
    // Opened here so that the work happens on the sound's thread. m_soundSource must be set before
    // decoding, since takeSound and takeSilence get the stream's time base from it.
    if (m_soundSource == nullptr) {
        EngineError error;
        m_soundDemuxer =
            Demuxer::openTrack(m_request.fd, m_request.path, m_info.audioStream, error);
        if (error.failed()) {
            return error;
        }
        m_soundSource = m_soundDemuxer.get();
    }
    const AudioDecoder::Sink soundSink{
        [this](AVFrame &sound) { return takeSound(sound); },
        [this](int samples, std::int64_t pts) { return takeSilence(samples, pts); }};
    const EngineError error =
        decodeTrack(*m_soundSource, m_info.audioStream, *m_audioDecoder, soundSink, m_soundEnd);
    return error.failed() ? error : finishSound();
}

EngineError SourceReader::finishSound() {
    std::vector<FramePtr> tail;
    // A null frame flushes the samples the converter still holds. They have no time of their own
    // and simply follow what was placed last.
    if (EngineError error = m_audio->convert(nullptr, tail); error.failed()) {
        return error;
    }
    for (FramePtr &block : tail) {
        if (EngineError error = placeSound(std::move(block), AV_NOPTS_VALUE); error.failed()) {
            return error;
        }
    }
    // The export still succeeds, but a person must learn that part of it stands in for what
    // could not be read.
    if (const std::string damage = m_audioDecoder->damageWarning(); !damage.empty()) {
        reportMovieWarning(m_request.path, damage);
    }
    return noError();
}

std::int64_t SourceReader::exportTime(std::int64_t timestamp, AVRational timeBase) const {
    // Rescaled first so that all three terms are microseconds. Timestamp 90000 at 1/90000 is
    // 1000000; with a movie start of 200000 and an export start of 500000 the result is 300000. A
    // negative result lies before the export.
    return av_rescale_q(timestamp, timeBase, kMicroseconds) - m_info.startTime - m_request.start;
}

EngineError SourceReader::takePicture(AVFrame &picture) {
    const AVStream &stream = *m_demuxer->format().streams[m_info.videoStream];
    std::int64_t timestamp = picture.best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) {
        timestamp = picture.pts;
    }
    // A picture without any timestamp goes to the grid tick at which the pictures so far end.
    const std::int64_t time = timestamp == AV_NOPTS_VALUE
                                  ? m_grid->timeOf(m_grid->tickOf(m_videoEnd))
                                  : exportTime(timestamp, stream.time_base);
    if (time >= m_request.length) {
        return noError();
    }
    const std::int64_t duration =
        picture.pkt_duration > 0
            ? av_rescale_q(picture.pkt_duration, stream.time_base, kMicroseconds)
            : m_grid->timeOf(1);
    // Moved on even for a picture the grid then rejects, since it still shows how far the video
    // reaches. It never goes back, and never beyond the export: a picture at 9980000 lasting 40000
    // in an export of 9990000 ends at 9990000.
    m_videoEnd = std::max(m_videoEnd, std::min(time + duration, m_request.length));
    std::optional<GridSpan> previous;
    if (!m_grid->place(time, previous)) {
        return noError();
    }
    FramePtr kept = referenceFrame(picture);
    if (!kept) {
        return engineError(memFullErr, "out of memory keeping a decoded picture");
    }
    m_sawPicture = true;
    // Pictures are queued one behind: how long one is shown is known only when the next is placed.
    // The first has no predecessor, so nothing is pushed for it, and finishVideo pushes the last.
    FramePtr shown = std::exchange(m_pendingPicture, std::move(kept));
    if (!previous) {
        return noError();
    }
    return pushPicture(std::move(shown), *previous);
}

EngineError SourceReader::finishVideo() {
    if (const int pictures = m_videoDecoder->damagedPictures(); pictures > 0) {
        reportMovieWarning(m_request.path,
                           "the movie is damaged: " + std::to_string(pictures) +
                               " pictures could not be read, and the picture stands still or "
                               "is patched up in their place");
    }
    // Also guards the line below, which needs a pending picture and a span from the grid.
    if (!m_sawPicture) {
        return engineError(cannotExportErr, "no picture of the video could be decoded");
    }
    return pushPicture(std::move(m_pendingPicture), *m_grid->finish(m_videoEnd));
}

EngineError SourceReader::takeSound(AVFrame &sound) {
    const AVStream &stream = *m_soundSource->format().streams[m_info.audioStream];
    const std::int64_t timestamp = sound.best_effort_timestamp;
    const std::int64_t time =
        timestamp == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : exportTime(timestamp, stream.time_base);
    std::vector<FramePtr> blocks;
    if (EngineError error = m_audio->convert(&sound, blocks); error.failed()) {
        return error;
    }
    for (FramePtr &block : blocks) {
        if (EngineError error = placeSound(std::move(block), time); error.failed()) {
            return error;
        }
    }
    return noError();
}

EngineError SourceReader::takeSilence(int decoderSamples, std::int64_t pts) {
    const int decoderRate = m_audioDecoder->context().sample_rate;
    // The decoder counts at its own rate: 1024 samples at 44100 become 1115 at an output rate of
    // 48000. An unknown rate is taken as 1 to avoid dividing by zero, and placeSilence then limits
    // the large count.
    const std::int64_t samples =
        av_rescale(decoderSamples, m_audio->sampleRate(), decoderRate > 0 ? decoderRate : 1);
    if (samples <= 0) {
        return noError();
    }
    const AVStream &stream = *m_soundSource->format().streams[m_info.audioStream];
    const std::int64_t time =
        pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : exportTime(pts, stream.time_base);
    // Any gap before the lost sound is filled first, so the silence standing in for it begins at
    // its own time.
    if (EngineError error = placeSilence(m_timeline->gapBefore(time)); error.failed()) {
        return error;
    }
    return placeSilence(samples);
}

EngineError SourceReader::placeSound(FramePtr block, std::int64_t time) {
    // AV_NOPTS_VALUE is itself negative, so without the first test untimed silence at the very
    // start would be dropped.
    if (time != AV_NOPTS_VALUE && time < 0 && m_timeline->position() == 0) {
        return noError(); // before the export's start
    }
    // placeSilence calls back into this method with AV_NOPTS_VALUE, so gapBefore must report no
    // gap for that value or the two would call each other without end.
    if (EngineError error = placeSilence(m_timeline->gapBefore(time)); error.failed()) {
        return error;
    }
    // Read before take, which moves the position on. With 48000 samples in the export and the
    // position at 47500, a block of 1024 keeps its first 500; the next keeps none and is dropped.
    const std::int64_t position = m_timeline->position();
    const std::int64_t kept = m_timeline->take(block->nb_samples);
    if (kept == 0) {
        return noError();
    }
    block->nb_samples = static_cast<int>(kept);
    SourceItem item{SourceItem::Kind::Audio,
                    std::move(block),
                    {},
                    position,
                    m_timeline->timeOf(position),
                    m_timeline->timeOf(position + kept),
                    {}};
    m_soundEnd = item.reachedTime;
    return push(m_soundQueue, std::move(item));
}

EngineError SourceReader::placeSilence(std::int64_t samples) {
    // Never past the export's end: a bogus length in the source must not cost hours of work.
    samples = std::min(samples, m_timeline->room());
    // In blocks of half a second, so a long gap costs no memory.
    const std::int64_t blockSamples = std::max(1, m_audio->sampleRate() / 2);
    while (samples > 0) {
        const auto size = static_cast<int>(std::min(samples, blockSamples));
        EngineError error;
        FramePtr silence = m_audio->silence(size, error);
        if (!silence) {
            return error;
        }
        if (error = placeSound(std::move(silence), AV_NOPTS_VALUE); error.failed()) {
            return error;
        }
        samples -= size;
    }
    return noError();
}

EngineError SourceReader::pushPicture(FramePtr picture, GridSpan span) {
    if (m_pictureStep) {
        EngineError error;
        // Runs once for each kept picture, before the split below, so the pieces of a long hold
        // share one result.
        picture = m_pictureStep(std::move(picture), error);
        if (!picture) {
            return error;
        }
    }
    // A picture held longer than the AVI muxer repeats one is given again.
    while (span.tickCount > kLongestHold) {
        // Each piece needs its own reference because pushSpan takes the frame over. A hold of
        // 150000 ticks is queued as 60000, 60000 and 30000; one of exactly 60000 stays whole.
        FramePtr again = referenceFrame(*picture);
        if (!again) {
            return engineError(memFullErr, "out of memory holding a picture");
        }
        if (EngineError error = pushSpan(std::move(again), {span.firstTick, kLongestHold});
            error.failed()) {
            return error;
        }
        span = {span.firstTick + kLongestHold, span.tickCount - kLongestHold};
    }
    return pushSpan(std::move(picture), span);
}

EngineError SourceReader::pushSpan(FramePtr picture, const GridSpan &span) {
    // The end is the time of the first tick after the span, so consecutive spans meet exactly,
    // without adding up rounded durations.
    SourceItem item{SourceItem::Kind::Video,
                    std::move(picture),
                    span,
                    0,
                    m_grid->timeOf(span.firstTick),
                    m_grid->timeOf(span.firstTick + span.tickCount),
                    {}};
    return push(m_videoQueue, std::move(item));
}

EngineError SourceReader::push(SourceQueue *queue, SourceItem item) {
    // A refused push means the queue was abandoned. The error passes back through the decoder's
    // sink to readPackets, which stops reading.
    return queue->push(std::move(item)) ? noError() : stopped();
}

} // namespace veltrano::platform::engine
