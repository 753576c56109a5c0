// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/run/ExportJob.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/stat.h>

#include "platform/MovieReport.h"
#include "platform/engine/Pipeline.h"
#include "platform/engine/encode/EncoderPool.h"
#include "platform/engine/encode/VopTimeCodes.h"
#include "platform/engine/output/AviWriter.h"
#include "platform/engine/output/OutputFile.h"
#include "platform/engine/picture/PictureConverter.h"
#include "platform/engine/picture/ScalingStage.h"
#include "platform/engine/run/Interruption.h"
#include "platform/engine/run/ThreadPlan.h"
#include "platform/engine/source/SourceReader.h"
#include "platform/engine/timing/PictureSlots.h"

namespace veltrano::platform::engine {
namespace {

// Items between the threads, handed over in batches so the threads wake each other once a
// batch, not once an item (a wake-up costs more than a small picture's scaling). Decoded
// pictures: enough to ride out pictures that take long to decode, few enough that those
// waiting here stay a small part of memory (four full-size large ones do, one by one). Small
// ones (scaled while read) and sound blocks cost little memory; the sound runs ahead of the
// pictures by a few seconds at most.
struct QueueShape {
    std::size_t capacity;
    std::size_t batch;
};
constexpr QueueShape kLargePictures{4, 1};
constexpr QueueShape kPictures{12, 4};
constexpr QueueShape kSmallPictures{16, 8};
// Pictures the decoder still owns, on their way to the scaler: each one held here is one more
// the decoder must allocate. Of large ones, as many as 8 MiB hold, one at least and two at most:
// more were no faster.
constexpr QueueShape kDecodedSmallPictures{8, 4};
constexpr std::int64_t kDecodedLargePictureBytes = 8L << 20;
constexpr std::size_t kMostDecodedLargePictures = 2;
constexpr QueueShape kSoundBlocks{32, 16};

QueueShape decodedLargePictures(std::int64_t pictureBytes) {
    const std::int64_t fitting =
        kDecodedLargePictureBytes / std::max<std::int64_t>(pictureBytes, 1);
    return {
        std::clamp<std::size_t>(static_cast<std::size_t>(fitting), 1, kMostDecodedLargePictures),
        1};
}

EngineError cancelled() {
    if (const int signal = interruptingSignal(); signal != 0) {
        return engineError(userCanceledErr,
                           std::string("the export was interrupted by SIG") + sigabbrev_np(signal));
    }
    return engineError(userCanceledErr, "the export was cancelled");
}

// People sort their clips by date: the output keeps the source's modification time and carries
// the date the recording was made (the movie's own, else the file's).
struct SourceTimes {
    std::optional<timespec> modified;
    std::time_t recorded = 0;
};

SourceTimes sourceTimes(const MovieRecord &movie) {
    SourceTimes times;
    struct stat status {};
    if (fstat(movie.fd, &status) == 0) {
        times.modified = status.st_mtim;
        times.recorded = status.st_mtim.tv_sec;
    }
    if (movie.info.creationTime > 0) {
        times.recorded = static_cast<std::time_t>(movie.info.creationTime / AV_TIME_BASE);
    }
    return times;
}

AviTags aviTags(const SourceTimes &times) {
    return {"VELTRANO " VELTRANO_VERSION, times.recorded};
}

// After the last write, which would set the time anew. A file system that refuses leaves the
// output whole with the time of its writing: no reason to lose the conversion.
void keepModificationTime(int fd, const SourceTimes &times) {
    if (times.modified) {
        const timespec both[2] = {{0, UTIME_OMIT}, *times.modified};
        static_cast<void>(futimens(fd, both));
    }
}

// The part of the movie exported, in microseconds from its start.
struct TimeRange {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

TimeRange exportRange(const ExportRequest &request) {
    const std::int64_t movieLength = request.movie.info.duration;
    const std::int64_t start = std::min(request.start, movieLength);
    return {start, std::min(request.duration, movieLength - start)};
}

// The video's settings: the size the exporter was set to (or the source's display size) on
// the frame rate chosen for the source.
EngineError videoSettings(const ExportRequest &request, VideoSettings &settings) {
    const MovieInfo &info = request.movie.info;
    const int width = request.size.width != 0 ? request.size.width : evenSide(info.displayWidth);
    const int height =
        request.size.height != 0 ? request.size.height : evenSide(info.displayHeight);
    return chooseVideoSettings(width, height, info.timing, settings);
}

// The export's plan, from the movie's record, the output and the processors.
ThreadPlan exportPlan(const MovieInfo &movie, const VideoSettings &video, std::int64_t frames) {
    return planThreads(movie.codedWidth, movie.codedHeight, video.width, video.height, frames,
                       sourceDecoding(movie.videoCodec));
}

// A track's items as they reach the calling thread: the next one waits here while the other
// track's next is fetched, so both are written in time order.
struct IncomingTrack {
    explicit IncomingTrack(QueueShape shape) : queue(shape.capacity, shape.batch) {}

    SourceQueue queue;
    std::optional<SourceItem> next;
    bool ended = false;
    std::thread reader;
};

// The video's stages after the reader, as the plan places them: the encoder contexts with their
// scalers, and with one context a scaler on the video's reader or on a thread of its own. The
// encoder's own scaler then finds the picture fitting, and turns it upright unless the scaling
// thread has.
struct VideoStages {
    ThreadPlan plan;
    std::unique_ptr<PictureConverter> earlyScaler; // on the video's reader or the scaling thread
    std::unique_ptr<EncoderPool> encoder;
    std::int64_t decodedPictureBytes = 0;
};

// The calling thread's side of a running export.
class ExportRun {
public:
    ExportRun(SourceReader &reader, const VideoStages &video, AviWriter &writer,
              ProgressReporter &progress, std::int64_t length)
        : m_reader(reader), m_earlyScaler(video.earlyScaler.get()),
          m_scalingThread(video.plan.scaling == ScalingPlace::scalingThread),
          m_encoder(video.encoder.get()), m_writer(writer), m_progress(progress), m_length(length),
          m_timeCodes(m_encoder != nullptr ? m_encoder->context().time_base : AVRational{1, 25}),
          m_video(pictureShape(video)),
          m_decoded(decodedShape(video).capacity, decodedShape(video).batch),
          m_sound(kSoundBlocks) {}

    EngineError run() {
        try {
            if (m_scalingThread) {
                start(m_video, m_reader.hasVideo(), [this] { m_reader.runVideo(m_decoded, {}); });
                m_scaling = std::thread(
                    [this] { ScalingStage(*m_earlyScaler, m_decoded, m_video.queue).run(); });
            } else {
                start(m_video, m_reader.hasVideo(),
                      [this] { m_reader.runVideo(m_video.queue, readerStep()); });
            }
            start(m_sound, m_reader.hasAudio(), [this] { m_reader.runSound(m_sound.queue); });
        } catch (...) {
            stopReaders(); // one that started must not outlive its queue
            throw;
        }
        EngineError error = drain();
        stopReaders();
        if (!error.failed() && m_encoder != nullptr) {
            error = m_encoder->finish(videoSink());
        }
        return error.failed() ? error : m_writer.finish();
    }

private:
    static QueueShape decodedShape(const VideoStages &video) {
        return video.plan.decoded == DecodedPictures::large
                   ? decodedLargePictures(video.decodedPictureBytes)
                   : kDecodedSmallPictures;
    }

    // The pictures that reach the calling thread: scaled already, or decoded for it to scale
    // itself or to hand to the contexts' workers.
    static QueueShape pictureShape(const VideoStages &video) {
        const ThreadPlan &plan = video.plan;
        if (plan.scaling == ScalingPlace::callingThread) {
            return decodedLargePictures(video.decodedPictureBytes);
        }
        switch (plan.decoded) {
        case DecodedPictures::large:
            return kLargePictures;
        case DecodedPictures::sharedSmall:
            return kDecodedSmallPictures;
        case DecodedPictures::usual:
            break;
        }
        return plan.scaling == ScalingPlace::encoderWorkers ? kPictures : kSmallPictures;
    }

    // With one context whose small pictures are scaled on the video's reader: that scaling.
    SourceReader::PictureStep readerStep() const {
        if (m_earlyScaler == nullptr) {
            return {};
        }
        return [scaler = m_earlyScaler](FramePtr picture, EngineError &error) {
            return scaler->convert(*picture, error);
        };
    }

    // Every queue first: a stage blocked on one it feeds must wake before it is waited for.
    void stopReaders() {
        m_decoded.abandon();
        for (IncomingTrack *track : {&m_video, &m_sound}) {
            track->queue.abandon();
            track->next.reset();
        }
        for (std::thread *thread : {&m_scaling, &m_video.reader, &m_sound.reader}) {
            if (thread->joinable()) {
                thread->join();
            }
        }
    }

    template <typename Work> static void start(IncomingTrack &track, bool wanted, Work work) {
        if (wanted) {
            track.reader = std::thread(std::move(work));
        } else {
            track.ended = true;
        }
    }

    // The track's next item, waiting for it; false once the track has ended (`error` set when it
    // failed).
    static bool fetch(IncomingTrack &track, EngineError &error) {
        if (!track.next && !track.ended) {
            std::optional<SourceItem> item = track.queue.pop();
            if (item && item->kind != SourceItem::Kind::End) {
                track.next = std::move(item);
            } else {
                track.ended = true;
                error = item ? item->error : noError();
            }
        }
        return track.next.has_value();
    }

    EngineError drain() {
        for (;;) {
            EngineError error;
            const bool picture = fetch(m_video, error);
            if (error.failed()) {
                return error;
            }
            const bool sound = fetch(m_sound, error);
            if (error.failed()) {
                return error;
            }
            if (!picture && !sound) {
                return noError();
            }
            IncomingTrack &track =
                !sound || (picture && m_video.next->startTime <= m_sound.next->startTime) ? m_video
                                                                                          : m_sound;
            SourceItem item = std::move(*track.next);
            track.next.reset();
            error = item.kind == SourceItem::Kind::Video
                        ? encode(item)
                        : m_writer.writeAudio(*item.frame, item.samplePosition);
            if (error.failed()) {
                return error;
            }
            const double fraction = static_cast<double>(item.reachedTime) / m_length;
            if (m_progress.update(fraction)) {
                return cancelled();
            }
        }
    }

    // Each picture is encoded once, whatever ticks it fills.
    EngineError encode(SourceItem &item) {
        return m_encoder->encode(std::move(item.frame), m_slots.add(item.span), 1, videoSink());
    }

    VideoEncoder::PacketSink videoSink() {
        return [this](AVPacket &packet) {
            const std::optional<GridSpan> span = m_slots.take(packet.pts);
            if (!span) {
                return engineError(ioErr, "the MPEG-4 encoder gave back a picture it was not "
                                          "given (" +
                                              std::to_string(packet.pts) + ")");
            }
            packet.pts = packet.dts = span->firstTick;
            packet.duration = span->tickCount;
            if (EngineError error = m_timeCodes.stamp(packet); error.failed()) {
                return error;
            }
            return m_writer.writeVideo(packet, m_encoder->context().time_base);
        };
    }

    SourceReader &m_reader;
    PictureConverter *m_earlyScaler;
    bool m_scalingThread;
    EncoderPool *m_encoder;
    AviWriter &m_writer;
    PictureSlots m_slots;
    ProgressReporter &m_progress;
    std::int64_t m_length;
    // The stream's own time codes at each picture's first tick: the encoder counts its pictures,
    // each context from its own first.
    VopTimeCodes m_timeCodes;
    IncomingTrack m_video;
    SourceQueue m_decoded; // from the video's reader to the scaling thread
    std::thread m_scaling;
    IncomingTrack m_sound;
};

// A scaling thread also turns the pictures upright, so the calling thread only encodes; on the
// reader's thread the scaler only scales, and the encoder's own then turns the fitting picture.
EngineError openVideoStages(const ExportRequest &request, const VideoSettings &video,
                            std::int64_t frames, VideoStages &stages) {
    const ThreadPlan &plan = stages.plan;
    const int rotation = request.movie.info.rotation;
    int encoderTurn = rotation;
    if (plan.scaling == ScalingPlace::videoReader || plan.scaling == ScalingPlace::scalingThread) {
        const int earlyTurn = plan.scaling == ScalingPlace::scalingThread ? rotation : 0;
        encoderTurn -= earlyTurn;
        // The size the encoder's scaler still turns into the output's.
        const PictureSize size = unturnedSize({video.width, video.height}, encoderTurn);
        stages.earlyScaler = std::make_unique<PictureConverter>(size.width, size.height, earlyTurn,
                                                                plan.encoder.scalerThreads);
    }
    EngineError error;
    stages.encoder = EncoderPool::open(video, encoderTurn, plan.encoder, frames, error);
    return error;
}

} // namespace

EngineError exportMovie(const ExportRequest &request, std::unique_ptr<Demuxer> probed) {
    const TimeRange range = exportRange(request);
    if (range.length <= 0) {
        return engineError(cannotExportErr, "the movie has nothing to export in that time range");
    }
    VideoSettings video;
    EngineError error =
        request.movie.info.videoStream >= 0 ? videoSettings(request, video) : noError();
    if (error.failed()) {
        return error;
    }
    if (const std::string warning = cutShortWarning(request.movie.info); !warning.empty()) {
        reportMovieWarning(request.movie.path, warning);
    }
    ProgressReporter progress(request.progress, request.handle);
    if (progress.open()) {
        return cancelled();
    }
    auto output = OutputFile::create(request.outputPath, error);
    if (error.failed()) {
        return error;
    }
    const MovieInfo &movie = request.movie.info;
    const std::int64_t frames = expectedPictures(range.length, movie.timing);
    VideoStages stages;
    if (movie.videoStream >= 0) {
        stages.plan = exportPlan(movie, video, frames);
    }
    const SourceRequest source{request.movie.fd,    request.movie.path, video.width, video.height,
                               stages.plan.decoder, movie.timing,       range.start, range.length};
    auto reader = SourceReader::open(source, std::move(probed), error);
    if (error.failed()) {
        return error;
    }
    if (reader->hasVideo()) {
        stages.decodedPictureBytes = reader->decodedPictureBytes();
        error = openVideoStages(request, video, frames, stages);
        if (error.failed()) {
            return error;
        }
    }
    const AudioFormat audio{reader->audioRate(), reader->audioChannels()};
    const SourceTimes times = sourceTimes(request.movie);
    auto writer =
        AviWriter::open(output->descriptor(), stages.encoder ? &stages.encoder->context() : nullptr,
                        audio, aviTags(times), error);
    if (error.failed()) {
        return error;
    }
    error = ExportRun(*reader, stages, *writer, progress, range.length).run();
    if (error.failed()) {
        return error;
    }
    if (progress.complete()) {
        return cancelled();
    }
    keepModificationTime(output->descriptor(), times);
    error = output->commit();
    if (!error.failed()) {
        progress.close();
    }
    return error;
}

} // namespace veltrano::platform::engine
