#include "platform/engine/ExportJob.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/stat.h>

#include "platform/engine/AviWriter.h"
#include "platform/engine/EncoderPool.h"
#include "platform/engine/Interruption.h"
#include "platform/engine/OutputFile.h"
#include "platform/engine/SourceReader.h"
#include "platform/engine/ThreadPlan.h"

namespace veltrano::platform::engine {
namespace {

// Decoded pictures and sound blocks between the threads: enough to ride out pictures that take
// long to decode, few enough that full-size pictures waiting here stay a small part of memory.
constexpr std::size_t kQueuedItems = 12;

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

struct Window {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

Window exportWindow(const ExportRequest &request) {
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
    return chooseVideoSettings(width, height, info.frameRate, settings);
}

// The calling thread's side of a running export.
class ExportRun {
public:
    ExportRun(SourceReader &reader, EncoderPool *encoder, AviWriter &writer,
              ProgressReporter &progress, std::int64_t length)
        : m_reader(reader), m_encoder(encoder), m_writer(writer), m_progress(progress),
          m_length(length), m_queue(kQueuedItems) {}

    EngineError run() {
        std::thread worker([this] { m_reader.run(m_queue); });
        EngineError error = drain();
        m_queue.abandon();
        worker.join();
        if (!error.failed() && m_encoder != nullptr) {
            error = m_encoder->finish(videoSink());
        }
        return error.failed() ? error : m_writer.finish();
    }

private:
    EngineError drain() {
        while (std::optional<SourceItem> item = m_queue.pop()) {
            if (item->kind == SourceItem::Kind::End) {
                return item->error;
            }
            EngineError error = item->kind == SourceItem::Kind::Video
                                    ? encode(*item)
                                    : m_writer.writeAudio(*item->frame, item->samplePosition);
            if (error.failed()) {
                return error;
            }
            const double fraction = static_cast<double>(item->reachedTime) / m_length;
            if (m_progress.update(fraction)) {
                return cancelled();
            }
        }
        return noError();
    }

    EngineError encode(SourceItem &item) {
        return m_encoder->encode(std::move(item.frame), item.span.firstTick, item.span.tickCount,
                                 videoSink());
    }

    VideoEncoder::PacketSink videoSink() {
        return [this](AVPacket &packet) {
            return m_writer.writeVideo(packet, m_encoder->context().time_base);
        };
    }

    SourceReader &m_reader;
    EncoderPool *m_encoder;
    AviWriter &m_writer;
    ProgressReporter &m_progress;
    std::int64_t m_length;
    SourceQueue m_queue;
};

// The scalers and the encoder contexts, sized to the work by the thread plan.
std::unique_ptr<EncoderPool> openEncoder(const SourceReader &reader, const VideoSettings &video,
                                         EngineError &error) {
    const ThreadPlan plan =
        planThreads(reader.sourceWidth(), reader.sourceHeight(), video.width, video.height);
    return EncoderPool::open(video, reader.rotation(), plan, error);
}

} // namespace

EngineError exportMovie(const ExportRequest &request) {
    const Window window = exportWindow(request);
    if (window.length <= 0) {
        return engineError(cannotExportErr, "the movie has nothing to export in that time range");
    }
    VideoSettings video;
    EngineError error =
        request.movie.info.videoStream >= 0 ? videoSettings(request, video) : noError();
    if (error.failed()) {
        return error;
    }
    ProgressReporter progress(request.progress, request.handle);
    if (progress.open()) {
        return cancelled();
    }
    auto output = OutputFile::create(request.outputPath, error);
    if (error.failed()) {
        return error;
    }
    const SourceRequest source{request.movie.fd, request.movie.path, video.width,  video.height,
                               video.frameRate,  window.start,       window.length};
    auto reader = SourceReader::open(source, error);
    if (error.failed()) {
        return error;
    }
    std::unique_ptr<EncoderPool> encoder;
    if (reader->hasVideo()) {
        encoder = openEncoder(*reader, video, error);
        if (error.failed()) {
            return error;
        }
    }
    const AudioFormat audio{reader->audioRate(), reader->audioChannels()};
    const SourceTimes times = sourceTimes(request.movie);
    auto writer = AviWriter::open(output->descriptor(), encoder ? &encoder->context() : nullptr,
                                  audio, aviTags(times), error);
    if (error.failed()) {
        return error;
    }
    error = ExportRun(*reader, encoder.get(), *writer, progress, window.length).run();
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
