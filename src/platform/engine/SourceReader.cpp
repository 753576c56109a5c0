/*
 * Reads a movie from its first packet to its last and turns it into a queue of items placed on the
 * output's time. Packets go to the video or audio decoder, whose sinks call back into takePicture,
 * takeSound and takeSilence. A picture is held back until the next one is placed, because only
 * then is it known how many ticks it fills; sound goes out in blocks at the running position of
 * m_timeline. A reader comes from open with its tracks ready, and run sets the queue that push
 * needs. When the queue refuses an item, push answers userCanceledErr.
 */
#include "platform/engine/SourceReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <utility>

#include "platform/PrintableText.h"
#include "platform/engine/ThreadPlan.h"

namespace veltrano::platform::engine {
namespace {

// The path is escaped because a file name may hold control characters, which would otherwise reach
// the terminal.
void warn(const std::string &path, const std::string &text) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name,
                 escapeControlCharacters(path).c_str(), text.c_str());
}

EngineError stopped() {
    return engineError(userCanceledErr, "the export was stopped");
}

} // namespace

SourceReader::SourceReader(const SourceRequest &request) : m_request(request) {}

std::unique_ptr<SourceReader> SourceReader::open(const SourceRequest &request, EngineError &error) {
    std::unique_ptr<SourceReader> reader(new SourceReader(request));
    reader->m_demuxer = Demuxer::open(request.fd, request.path, error);
    // Each step runs only if the one before succeeded: probeMovie and openTracks dereference the
    // demuxer, and openTracks needs the stream numbers that probing put in m_info.
    if (!error.failed()) {
        error = probeMovie(*reader->m_demuxer, reader->m_info);
    }
    if (!error.failed()) {
        error = reader->openTracks();
    }
    return error.failed() ? nullptr : std::move(reader);
}

EngineError SourceReader::openTracks() {
    if (m_info.videoStream >= 0) {
        const ThreadPlan plan = planThreads(m_info.codedWidth, m_info.codedHeight,
                                            m_request.outputWidth, m_request.outputHeight);
        EngineError error;
        m_videoDecoder =
            VideoDecoder::open(*m_demuxer->format().streams[m_info.videoStream], plan, error);
        // A video decoder that does not open fails the whole reader, while openAudio only warns
        // and goes on without sound.
        if (error.failed()) {
            return error;
        }
        m_grid.emplace(m_request.frameRate);
    }
    openAudio();
    if (!hasVideo() && !hasAudio()) {
        return engineError(cannotExportErr, "the movie has no track that can be converted");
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
    if (error.failed() || output.channels == 0) {
        // hasAudio() tests this pointer, so resetting it makes the rest of the reader treat the
        // movie as silent; m_audio and m_timeline are set only when it stays.
        m_audioDecoder.reset();
        warn(m_request.path, (error.failed() ? error.reason : "the sound has no sample rate") +
                                 "; the sound is left out");
        return;
    }
    m_audio = std::make_unique<AudioConverter>(output);
    m_timeline.emplace(m_audio->sampleRate(), m_request.length);
}

void SourceReader::run(SourceQueue &queue) {
    m_queue = &queue;
    SourceItem end;
    try {
        end.error = readAll();
    } catch (const std::bad_alloc &) {
        // Nothing may leave the helper thread: the calling thread gets the failure instead.
        end.error = engineError(memFullErr, "out of memory reading the movie");
    }
    // A cancelled run pushes no End item, as the queue has already refused one; the queue is
    // closed either way.
    if (end.error.code != userCanceledErr) {
        queue.push(std::move(end));
    }
    queue.close();
}

EngineError SourceReader::readAll() {
    PacketPtr packet = makePacket();
    if (!packet) {
        return engineError(memFullErr, "out of memory reading the movie");
    }
    const AudioDecoder::Sink soundSink{
        [this](AVFrame &sound) { return takeSound(sound); },
        [this](int samples, std::int64_t pts) { return takeSilence(samples, pts); }};
    const auto pictureSink = [this](AVFrame &picture) { return takePicture(picture); };
    for (;;) {
        const int result = m_demuxer->readPacket(*packet);
        if (result == AVERROR_EOF) {
            // A file cut short while it was read ends early; that is no whole movie.
            if (EngineError error = checkMovieWhole(*m_demuxer, m_info); error.failed()) {
                return error;
            }
            break;
        }
        // FFmpeg returns system errors as small negative numbers, AVERROR(EIO) being -5 on Linux,
        // and its own codes as large ones, AVERROR_INVALIDDATA being -1094995529. The first kind
        // fails the export here; the second, and EAGAIN, count as damage below.
        if (result < 0 && result > -4096 && result != AVERROR(EAGAIN)) {
            return libraryError("av_read_frame", result, ioErr);
        }
        if (result < 0) {
            // A damaged tail ends the source; what came before is converted.
            warn(m_request.path, "the movie is damaged after " + std::to_string(m_videoEnd / 1000) +
                                     " ms (av_read_frame: " + avErrorText(result) +
                                     "); the rest is left out");
            break;
        }
        EngineError error;
        if (hasVideo() && packet->stream_index == m_info.videoStream) {
            error = m_videoDecoder->decode(packet.get(), pictureSink);
        } else if (hasAudio() && packet->stream_index == m_info.audioStream) {
            error = m_audioDecoder->decode(packet.get(), soundSink);
        }
        // One packet serves the whole loop, so its data is released each round, also for streams
        // that neither decoder takes.
        av_packet_unref(packet.get());
        if (error.failed()) {
            return error;
        }
    }
    if (hasVideo()) {
        // A null packet drains the decoder, which may still hold pictures back for reordering.
        if (EngineError error = m_videoDecoder->decode(nullptr, pictureSink); error.failed()) {
            return error;
        }
    }
    if (hasAudio()) {
        if (EngineError error = m_audioDecoder->decode(nullptr, soundSink); error.failed()) {
            return error;
        }
        // The converter is drained after the decoder, whose last sound must pass through it first.
        // What comes out has no timestamp of its own and is placed without one.
        std::vector<FramePtr> tail;
        if (EngineError error = m_audio->convert(nullptr, tail); error.failed()) {
            return error;
        }
        for (FramePtr &block : tail) {
            if (EngineError error = placeSound(std::move(block), AV_NOPTS_VALUE); error.failed()) {
                return error;
            }
        }
    }
    // The damage is counted after draining, so that losses found in the last packets are reported
    // too.
    warnOfDamage();
    return hasVideo() ? finishVideo() : noError();
}

// The export still succeeds, but a person must learn that part of it stands in for what could
// not be read.
void SourceReader::warnOfDamage() const {
    const int pictures = hasVideo() ? m_videoDecoder->damagedPictures() : 0;
    if (pictures > 0) {
        warn(m_request.path, "the movie is damaged: " + std::to_string(pictures) +
                                 " pictures could not be read, and the picture stands still or "
                                 "is patched up in their place");
    }
    const std::int64_t samples = hasAudio() ? m_audioDecoder->damagedSamples() : 0;
    if (samples > 0) {
        // The lower bound of 1 keeps the division valid when the decoder knows no rate. At 44100
        // Hz, 4410 lost samples are reported as 100 ms.
        const int rate = std::max(1, m_audioDecoder->context().sample_rate);
        warn(m_request.path, "the movie is damaged: " + std::to_string(samples * 1000 / rate) +
                                 " ms of sound could not be read and are silence");
    }
}

// Microseconds from the export's start, negative before it. A timestamp of 90000 in units of
// 1/90000 s is 1000000; with a movie start of 0 and a request start of 400000 it gives 600000.
std::int64_t SourceReader::exportTime(std::int64_t timestamp, AVRational timeBase) const {
    return av_rescale_q(timestamp, timeBase, kMicroseconds) - m_info.startTime - m_request.start;
}

EngineError SourceReader::takePicture(AVFrame &picture) {
    const AVStream &stream = *m_demuxer->format().streams[m_info.videoStream];
    std::int64_t timestamp = picture.best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) {
        timestamp = picture.pts;
    }
    // A picture without any timestamp is put on the tick at which the pictures so far end.
    const std::int64_t time = timestamp == AV_NOPTS_VALUE
                                  ? m_grid->timeOf(m_grid->tickOf(m_videoEnd))
                                  : exportTime(timestamp, stream.time_base);
    // A picture past the end is dropped without an error, so reading goes on to the end of the
    // file.
    if (time >= m_request.length) {
        return noError();
    }
    const std::int64_t duration =
        picture.pkt_duration > 0
            ? av_rescale_q(picture.pkt_duration, stream.time_base, kMicroseconds)
            : m_grid->timeOf(1);
    // The end is capped at the export's length: a picture at 980000 lasting 40000 in an export of
    // 1000000 ends at 1000000. This comes before place, so a picture the grid turns down still
    // extends the video.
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
    // The new picture takes the pending place and the one before it comes out, which is the
    // picture that the span in previous belongs to.
    FramePtr shown = std::exchange(m_pendingPicture, std::move(kept));
    if (!previous) {
        return noError();
    }
    SourceItem item{SourceItem::Kind::Video,
                    std::move(shown),
                    *previous,
                    0,
                    m_grid->timeOf(previous->firstTick + previous->tickCount),
                    {}};
    return push(std::move(item));
}

EngineError SourceReader::finishVideo() {
    // m_sawPicture is set only for a picture the grid kept, so a video whose pictures all start at
    // or past the requested length ends here too.
    if (!m_sawPicture) {
        return engineError(cannotExportErr, "no picture of the video could be decoded");
    }
    // No later picture will close the last span, so m_videoEnd does.
    const std::optional<GridSpan> last = m_grid->finish(m_videoEnd);
    SourceItem item{SourceItem::Kind::Video,
                    std::move(m_pendingPicture),
                    *last,
                    0,
                    m_grid->timeOf(last->firstTick + last->tickCount),
                    {}};
    return push(std::move(item));
}

EngineError SourceReader::takeSound(AVFrame &sound) {
    const AVStream &stream = *m_demuxer->format().streams[m_info.audioStream];
    const std::int64_t timestamp = sound.best_effort_timestamp;
    const std::int64_t time =
        timestamp == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : exportTime(timestamp, stream.time_base);
    std::vector<FramePtr> blocks;
    if (EngineError error = m_audio->convert(&sound, blocks); error.failed()) {
        return error;
    }
    // One decoded frame may give several blocks or none. They all carry the frame's time, but
    // their position is taken from m_timeline.
    for (FramePtr &block : blocks) {
        if (EngineError error = placeSound(std::move(block), time); error.failed()) {
            return error;
        }
    }
    return noError();
}

EngineError SourceReader::takeSilence(int decoderSamples, std::int64_t pts) {
    const int decoderRate = m_audioDecoder->context().sample_rate;
    // The lost samples are counted at the decoder's rate and placed at the output's: 1024 at 44100
    // Hz become 1115 at 48000 Hz.
    const std::int64_t samples =
        av_rescale(decoderSamples, m_audio->sampleRate(), decoderRate > 0 ? decoderRate : 1);
    if (samples <= 0) {
        return noError();
    }
    const AVStream &stream = *m_demuxer->format().streams[m_info.audioStream];
    const std::int64_t time =
        pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : exportTime(pts, stream.time_base);
    // The gap up to the lost stretch is filled first, then the stretch itself, so that the silence
    // lands where the sound is missing.
    if (EngineError error = placeSilence(m_timeline->gapBefore(time)); error.failed()) {
        return error;
    }
    return placeSilence(samples);
}

EngineError SourceReader::placeSound(FramePtr block, std::int64_t time) {
    // This holds only while nothing has been placed; later a negative time no longer drops the
    // block.
    if (time != AV_NOPTS_VALUE && time < 0 && m_timeline->position() == 0) {
        return noError(); // before the export's start
    }
    if (EngineError error = placeSilence(m_timeline->gapBefore(time)); error.failed()) {
        return error;
    }
    // The position is read before take claims the samples, so it is that of the block's first one.
    const std::int64_t position = m_timeline->position();
    const std::int64_t kept = m_timeline->take(block->nb_samples);
    if (kept == 0) {
        return noError();
    }
    // At the export's end the block is shortened in place: if only 300 of 1024 samples are taken,
    // the frame says 300.
    block->nb_samples = static_cast<int>(kept);
    SourceItem item{SourceItem::Kind::Audio,
                    std::move(block),
                    {},
                    position,
                    m_timeline->timeOf(position + kept),
                    {}};
    return push(std::move(item));
}

EngineError SourceReader::placeSilence(std::int64_t samples) {
    // Never past the export's end: a bogus length in the source must not cost hours of work.
    samples = std::min(samples, m_timeline->room());
    // In blocks of half a second, so a long gap costs no memory.
    const std::int64_t blockSamples = std::max(1, m_audio->sampleRate() / 2);
    // At 48000 Hz, 60000 samples go out as blocks of 24000, 24000 and 12000; zero or fewer push
    // nothing.
    while (samples > 0) {
        const auto size = static_cast<int>(std::min(samples, blockSamples));
        EngineError error;
        FramePtr silence = m_audio->silence(size, error);
        if (!silence) {
            return error;
        }
        // The silence is passed without a time because placeSound itself calls this method to fill
        // gaps, and must not look for another one here.
        if (error = placeSound(std::move(silence), AV_NOPTS_VALUE); error.failed()) {
            return error;
        }
        samples -= size;
    }
    return noError();
}

// A refused item means the receiving side has given up, and the error tells run to end without an
// End item.
EngineError SourceReader::push(SourceItem item) {
    return m_queue->push(std::move(item)) ? noError() : stopped();
}

} // namespace veltrano::platform::engine
