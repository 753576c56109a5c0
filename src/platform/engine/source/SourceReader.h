// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The export's reading stage, one helper thread a track: each demuxes the source on its own
// (so neither waits for the other's decoder), decodes its track and places it, the pictures on
// the output's frame grid (passing on only those it keeps, as decoded: scaling is left to the
// next stage so it never holds up the decoder) and the sound on its timeline, and hands the
// results to the calling thread through a bounded queue of its own. The job may give the video's
// reader a step to take on each picture it keeps, such as scaling it (the export's plan says).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Pipeline.h"
#include "platform/engine/source/AudioConverter.h"
#include "platform/engine/source/AudioDecoder.h"
#include "platform/engine/source/Demuxer.h"
#include "platform/engine/source/MovieProbe.h"
#include "platform/engine/source/VideoDecoder.h"
#include "platform/engine/timing/FrameGrid.h"
#include "platform/engine/timing/SoundTimeline.h"

namespace veltrano::platform::engine {

struct SourceRequest {
    int fd = -1;
    std::string path;
    int outputWidth = 0; // even; ignored without video
    int outputHeight = 0;
    DecoderThreads decoderThreads;
    VideoTiming timing;      // the output grid's
    std::int64_t start = 0;  // microseconds from the movie's start
    std::int64_t length = 0; // microseconds to export
};

class SourceReader {
public:
    // Opens the source (through `probed` when it reads the request's unchanged file) and its
    // decoders. Sound that cannot be decoded is left out with a warning on stderr;
    // cannotExportErr when nothing convertible remains.
    static std::unique_ptr<SourceReader> open(const SourceRequest &request,
                                              std::unique_ptr<Demuxer> probed, EngineError &error);

    // What the video's reader does to each picture it keeps before queueing it: the picture it
    // queues instead, or nullptr with `error` set.
    using PictureStep = std::function<FramePtr(FramePtr picture, EngineError &error)>;

    bool hasVideo() const { return m_videoDecoder != nullptr; }
    bool hasAudio() const { return m_audioDecoder != nullptr; }
    // What one decoded picture takes: ten-bit samples take two bytes each.
    std::int64_t decodedPictureBytes() const { return m_decodedPictureBytes; }
    int audioRate() const { return m_audio ? m_audio->sampleRate() : 0; }
    int audioChannels() const { return m_audio ? m_audio->channels() : 0; }

    // The threads' work, one track each (both may run at once): reads the track to the end (or
    // until its queue is abandoned), pushes an End item last and closes the queue.
    // `step`: taken on each picture as it is read (none: passed on as decoded).
    void runVideo(SourceQueue &queue, PictureStep step);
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
    std::int64_t m_decodedPictureBytes = 0;
    std::unique_ptr<VideoDecoder> m_videoDecoder;
    std::optional<FrameGrid> m_grid;
    FramePtr m_pendingPicture;
    std::int64_t m_videoEnd = 0;
    bool m_sawPicture = false;
    std::unique_ptr<AudioDecoder> m_audioDecoder;
    std::unique_ptr<AudioConverter> m_audio;
    std::optional<SoundTimeline> m_timeline;
    std::int64_t m_soundEnd = 0;
    SourceQueue *m_videoQueue = nullptr;
    PictureStep m_pictureStep;
    SourceQueue *m_soundQueue = nullptr;
};

} // namespace veltrano::platform::engine
