// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one movie the way the export does and throws the pictures and the sound away: the
// engine's own reading stage (its demuxers, decoders, frame grid and thread plan for the
// export's half size) without scaling, encoding or writing. The export's floor for benchmarks.
//
//   veltrano_decode_driver SOURCE [DIVISOR]   (DIVISOR: 1 same size, 2 half, ...)
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/run/ThreadPlan.h"
#include "platform/engine/source/MovieProbe.h"
#include "platform/engine/source/SourceReader.h"

namespace {

using namespace veltrano::platform::engine;

int fail(const char *path, const EngineError &error) {
    std::fprintf(stderr, "decode driver: %s: %s\n", path, error.reason.c_str());
    return 1;
}

// Takes every item of a track until its end.
EngineError drain(SourceQueue &queue) {
    EngineError error;
    while (std::optional<SourceItem> item = queue.pop()) {
        if (item->kind == SourceItem::Kind::End) {
            error = item->error;
        }
    }
    return error;
}

int decode(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SOURCE [DIVISOR]\n", argv[0]);
        return 2;
    }
    const int divisor = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    EngineError error;
    auto demuxer = fd < 0 ? nullptr : Demuxer::open(fd, argv[1], error);
    MovieInfo info;
    if (!demuxer || (error = probeMovie(*demuxer, info)).failed()) {
        return fail(argv[1], error);
    }
    const int width = evenSide(info.displayWidth / divisor);
    const int height = evenSide(info.displayHeight / divisor);
    const ThreadPlan plan =
        planThreads(info.codedWidth, info.codedHeight, width, height,
                    expectedPictures(info.duration, info.timing), sourceDecoding(info.videoCodec));
    const SourceRequest request{fd,           argv[1],     width, height,
                                plan.decoder, info.timing, 0,     info.duration};
    auto reader = SourceReader::open(request, std::move(demuxer), error);
    if (error.failed()) {
        return fail(argv[1], error);
    }
    SourceQueue pictures(4);
    SourceQueue sound(16);
    std::thread video;
    std::thread audio;
    if (reader->hasVideo()) {
        video = std::thread([&] { reader->runVideo(pictures, {}); });
    }
    if (reader->hasAudio()) {
        audio = std::thread([&] { reader->runSound(sound); });
    }
    // The sound's thread waits while its queue is full: the pictures never wait for it.
    const EngineError videoError = reader->hasVideo() ? drain(pictures) : noError();
    const EngineError soundError = reader->hasAudio() ? drain(sound) : noError();
    for (std::thread *thread : {&video, &audio}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
    for (const EngineError &failure : {videoError, soundError}) {
        if (failure.failed()) {
            return fail(argv[1], failure);
        }
    }
    return 0;
}

} // namespace

// Ends as the export driver does, with _exit and without the libraries' teardown.
int main(int argc, char **argv) {
    const int code = decode(argc, argv);
    std::fflush(nullptr);
    ::_exit(code);
}
