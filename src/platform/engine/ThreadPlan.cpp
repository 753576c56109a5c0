#include "platform/engine/ThreadPlan.h"

#include <algorithm>
#include <thread>

#include <sched.h>

namespace veltrano::platform::engine {
namespace {

// Below these areas one thread is the fastest: on a 176x144 clip the libraries' automatic
// thread count made the whole job several times slower (bench/run-export-bench).
constexpr long kThreadedDecodeArea = 640L * 360L;
constexpr long kThreadedEncodeArea = 320L * 240L;
constexpr long kThreadedScaleArea = 1280L * 720L;
constexpr int kMaxThreads = 8;
// Encoder contexts take turns at the key-frame groups, and each more context holds nearly a
// group of pictures more in memory: three, with the decoder on the other processors, keep pace
// with decoding a 1080p source into 960x540 (bench/run-export-bench).
constexpr int kCoresPerEncoder = 2;
constexpr int kMaxEncoderContexts = 3;

// The processors this process may run on (its affinity), not all the machine has.
int cores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int count = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                          ? CPU_COUNT(&allowed)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(count, 1, kMaxThreads);
}

} // namespace

ThreadPlan planThreads(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight) {
    const long sourceArea = static_cast<long>(sourceWidth) * sourceHeight;
    const long outputArea = static_cast<long>(outputWidth) * outputHeight;
    ThreadPlan plan;
    if (sourceArea >= kThreadedDecodeArea) {
        // One more than the cores: a frame thread waiting on its reference picture leaves a
        // core idle otherwise (measured: 4 % faster on two cores, the same on sixteen).
        plan.decoderThreads = cores() + 1;
        plan.frameThreadedDecoding = true;
    }
    if (outputArea >= kThreadedEncodeArea) {
        plan.encoderContexts = std::clamp(cores() / kCoresPerEncoder, 1, kMaxEncoderContexts);
    }
    // With several contexts every worker scales whole pictures of its own, side by side; one
    // context scales on the calling thread, which a threaded scaler then speeds up.
    if (sourceArea >= kThreadedScaleArea && plan.encoderContexts == 1) {
        plan.scalerThreads = std::min(cores(), 4);
    }
    plan.scaleWhileReading = !plan.frameThreadedDecoding && plan.encoderContexts == 1;
    return plan;
}

} // namespace veltrano::platform::engine
