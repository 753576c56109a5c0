// Threads sized to the work. Small pictures decode and encode fastest on one thread (thread
// start-up and hand-over cost more than the frame itself); large ones want frame-threaded
// decoding and several encoder contexts taking turns at the key-frame groups, each scaling
// pictures too (or, with one context, a threaded scaler).
#pragma once

namespace veltrano::platform::engine {

struct ThreadPlan {
    int decoderThreads = 1;
    bool frameThreadedDecoding = false;
    int encoderContexts = 1;
    int scalerThreads = 1; // for each context's scaler
};

ThreadPlan planThreads(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight);

} // namespace veltrano::platform::engine
