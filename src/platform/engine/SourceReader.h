// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The export's reading stage, one helper thread a track: each demuxes the source on its own
// (so neither waits for the other's decoder), decodes its track and places it, the pictures on
// the output's frame grid (passing on only those it keeps, as decoded: scaling is left to the
// next stage so it never holds up the decoder) and the sound on its timeline, and hands the
// results to the calling thread through a bounded queue of its own. Small pictures may be
// converted there too (the thread plan says).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/AudioConverter.h"
#include "platform/engine/AudioDecoder.h"
#include "platform/engine/BoundedQueue.h"
#include "platform/engine/Demuxer.h"
#include "platform/engine/FrameGrid.h"
#include "platform/engine/MovieProbe.h"
#include "platform/engine/PictureConverter.h"
#include "platform/engine/ThreadPlan.h"
#include "platform/engine/VideoDecoder.h"

namespace veltrano::platform::engine {

struct SourceItem {
    enum class Kind { Video, Audio, End };

    Kind kind = Kind::End;
    FramePtr frame; // Video: the decoded picture; Audio: 16-bit interleaved samples
    GridSpan span;  // Video: the ticks the picture fills (encoded once; the others repeat it)
    std::int64_t samplePosition = 0; // Audio: the block's first sample on the output
    std::int64_t startTime = 0;      // microseconds of the output where this item starts
    std::int64_t reachedTime = 0;    // microseconds of the output this item completes
    EngineError error;               // End: why reading stopped early, if it did
};

using SourceQueue = BoundedQueue<SourceItem>;

struct SourceRequest {
    int fd = -1;
    std::string path;
    int outputWidth = 0; // even; ignored without video
    int outputHeight = 0;
    VideoTiming timing;      // the output grid's
    std::int64_t start = 0;  // microseconds from the movie's start
    std::int64_t length = 0; // microseconds to export
};

class SourceReader {
public:
    // Opens the source and its decoders. Sound that cannot be decoded is left out with a warning
    // on stderr; cannotExportErr when nothing convertible remains.
    static std::unique_ptr<SourceReader> open(const SourceRequest &request, EngineError &error);

    bool hasVideo() const { return m_videoDecoder != nullptr; }
    bool hasAudio() const { return m_audioDecoder != nullptr; }
    int sourceWidth() const { return m_info.codedWidth; }
    int sourceHeight() const { return m_info.codedHeight; }
    int rotation() const { return m_info.rotation; }
    // What one decoded picture takes: ten-bit samples take two bytes each.
    std::int64_t decodedPictureBytes() const { return m_decodedPictureBytes; }
    // The pictures the export's video is expected to show (each fills one tick or more).
    std::int64_t outputFrames() const;
    // The threads sized to the video and the output (one, without video).
    const ThreadPlan &threadPlan() const { return m_plan; }
    int audioRate() const { return m_audio ? m_audio->sampleRate() : 0; }
    int audioChannels() const { return m_audio ? m_audio->channels() : 0; }

    // The threads' work, one track each (both may run at once): reads the track to the end (or
    // until its queue is abandoned), pushes an End item last and closes the queue.
    // `converter`: where the pictures are to be converted as they are read (nullptr: passed on
    // as decoded).
    void runVideo(SourceQueue &queue, PictureConverter *converter);
    void runSound(SourceQueue &queue);

private:
    using PacketSink = std::function<EngineError(const AVPacket &)>;

    explicit SourceReader(const SourceRequest &request);
    EngineError openTracks();
    void openAudio();
    void runTrack(SourceQueue &queue, const std::function<EngineError()> &read);
    EngineError readPackets(Demuxer &demuxer, int stream, const PacketSink &sink,
                            std::int64_t &reached);
    // A track's packets through its decoder, then the decoder drained.
    template <typename Decoder, typename Sink>
    EngineError decodeTrack(Demuxer &demuxer, int stream, Decoder &decoder, const Sink &sink,
                            std::int64_t &reached);
    EngineError readVideo();
    EngineError readSound();
    EngineError finishVideo();
    EngineError finishSound();
    EngineError takePicture(AVFrame &picture);
    EngineError takeSound(AVFrame &sound);
    EngineError takeSilence(int decoderSamples, std::int64_t pts);
    EngineError placeSound(FramePtr block, std::int64_t time);
    EngineError placeSilence(std::int64_t samples);
    EngineError pushPicture(FramePtr picture, GridSpan span);
    EngineError pushSpan(FramePtr picture, const GridSpan &span);
    static EngineError push(SourceQueue *queue, SourceItem item);
    std::int64_t exportTime(std::int64_t timestamp, AVRational timeBase) const;

    SourceRequest m_request;
    std::unique_ptr<Demuxer> m_demuxer;      // the video's, or the sound's without video
    std::unique_ptr<Demuxer> m_soundDemuxer; // the sound's beside the video, opened on its thread
    Demuxer *m_soundSource = nullptr;
    MovieInfo m_info;
    ThreadPlan m_plan;
    std::int64_t m_decodedPictureBytes = 0;
    std::unique_ptr<VideoDecoder> m_videoDecoder;
    std::optional<FrameGrid> m_grid;
    FramePtr m_pendingPicture;
    std::int64_t m_videoEnd = 0;
    bool m_sawPicture = false;
    std::unique_ptr<AudioDecoder> m_audioDecoder;
    std::unique_ptr<AudioConverter> m_audio;
    std::optional<AudioTimeline> m_timeline;
    std::int64_t m_soundEnd = 0;
    SourceQueue *m_videoQueue = nullptr;
    PictureConverter *m_converter = nullptr;
    SourceQueue *m_soundQueue = nullptr;
};

} // namespace veltrano::platform::engine
