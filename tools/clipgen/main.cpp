// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// clipgen: the command-line face of the fixture maker (see ClipGen.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ClipGen.h"

namespace {

using namespace veltrano::clipgen;

// Turns the command line into a ClipSpec and an output path, has the movie made and reports the
// outcome as an exit code. main walks the arguments once: plain flags set a field directly, while
// an option with a value goes through applyOption, which uses lookUp for names and parseRatio for
// pairs. Options apply in the order given, so a later one overwrites an earlier one for the same
// field. The help text is kept by hand, so a change to the tables in applyOption needs a matching
// change here.
const char kHelp[] =
    "usage: clipgen [OPTION]... OUT\n"
    "Makes a short test movie: a moving gradient with a frame counter, and a tone.\n"
    "\n"
    "  --video CODEC        h263, mpeg4, h264 or none (default mpeg4)\n"
    "  --size WxH           picture size (default 176x144)\n"
    "  --fps N[/D]          frame rate (default 15)\n"
    "  --seconds S          length (default 2)\n"
    "  --rotation DEG       display rotation, clockwise: 0, 90, 180, 270\n"
    "  --sar N:D            sample aspect ratio (anamorphic when not 1:1)\n"
    "  --vfr                variable frame rate around the given average\n"
    "  --timing KIND        constant, jittery (as --vfr), skipped (1, 2 and 5 steps of\n"
    "                       the rate's grid), doubling (half the rate, then the rate) or\n"
    "                       one-missing (the middle picture left out)\n"
    "  --hold S             show the last picture S seconds\n"
    "  --trim START:END     seconds an edit list leaves out at the start and the end\n"
    "  --clock HZ           ticks a second of the video track's clock (phones: 90000, 600)\n"
    "  --bitrate BPS        video bit rate\n"
    "  --preset NAME        libx264 preset for h264 (default ultrafast)\n"
    "  --ten-bit            h264 only: High 10, ten-bit samples\n"
    "  --audio CODEC        aac, amrnb, smv, qcelp or none (default aac); amrnb: several\n"
    "                       frames a sample; smv: a track the libraries cannot decode;\n"
    "                       qcelp: 13K speech, 3g2 only\n"
    "  --rate HZ            AAC sample rate (default 22050)\n"
    "  --channels N         AAC channels, 1 or 2 (default 1)\n"
    "  --container KIND     3gp, 3g2, mp4 or amc (default 3gp)\n"
    "  --index-first        put the index before the media data\n"
    "  --keep FRACTION      cut the finished file to this fraction (truncated file)\n"
    "  --trackless          write a movie file without any track (other options ignored)\n"
    "  --help               show this text\n";

// Reads two positive whole numbers around a separator: "30000/1001" with '/' gives 30000 and 1001.
// Both outputs may already be written when it returns false, so the caller must not use them then.
bool parseRatio(const char *text, char separator, int &first, int &second) {
    char *end = nullptr;
    first = static_cast<int>(std::strtol(text, &end, 10));
    // The text ended after the first number, so the second becomes 1: "15" as a frame rate means
    // 15/1. Empty text also lands here, but reads as 0 and is refused.
    if (*end == '\0') {
        second = 1;
        return first > 0;
    }
    if (*end != separator) {
        return false;
    }
    second = static_cast<int>(std::strtol(end + 1, &end, 10));
    // The whole text must be used up, so "4:3x" fails. A missing second number, as in "4:", reads
    // as 0 and fails too.
    return *end == '\0' && first > 0 && second > 0;
}

// Finds an exact, case-sensitive match. An unknown name leaves value as it was.
template <typename Value>
bool lookUp(const std::map<std::string, Value> &names, const char *text, Value &value) {
    const auto found = names.find(text);
    if (found == names.end()) {
        return false;
    }
    value = found->second;
    return true;
}

// Stores the value of one option in spec and tells whether it was acceptable. An unknown option
// and a bad value both give false, so main has one message for the two. Most branches assign
// before they test, so spec may hold a refused value; main stops at once in that case.
bool applyOption(const std::string &option, const char *value, ClipSpec &spec) {
    static const std::map<std::string, VideoCodec> videos = {{"h263", VideoCodec::H263},
                                                             {"mpeg4", VideoCodec::Mpeg4},
                                                             {"h264", VideoCodec::H264},
                                                             {"none", VideoCodec::None}};
    static const std::map<std::string, AudioCodec> audios = {{"aac", AudioCodec::Aac},
                                                             {"amrnb", AudioCodec::AmrNb},
                                                             {"smv", AudioCodec::Smv},
                                                             {"qcelp", AudioCodec::Qcelp},
                                                             {"none", AudioCodec::None}};
    static const std::map<std::string, Container> containers = {{"3gp", Container::ThreeGp},
                                                                {"3g2", Container::ThreeG2},
                                                                {"mp4", Container::Mp4},
                                                                {"amc", Container::Amc}};
    static const std::map<std::string, FrameTiming> timings = {
        {"constant", FrameTiming::Constant},
        {"jittery", FrameTiming::Jittery},
        {"skipped", FrameTiming::SkippedPictures},
        {"doubling", FrameTiming::RateDoubles},
        {"one-missing", FrameTiming::OnePictureMissing}};
    if (option == "--video")
        return lookUp(videos, value, spec.video);
    if (option == "--audio")
        return lookUp(audios, value, spec.audio);
    if (option == "--container")
        return lookUp(containers, value, spec.container);
    if (option == "--size")
        return parseRatio(value, 'x', spec.width, spec.height);
    if (option == "--fps")
        return parseRatio(value, '/', spec.frameRateNum, spec.frameRateDen);
    if (option == "--sar")
        return parseRatio(value, ':', spec.sampleAspectNum, spec.sampleAspectDen);
    // atof gives 0 for text that is not a number, so the test against 0 refuses that along with
    // zero and negative lengths. The numeric options below that demand more than 0 work the same
    // way.
    if (option == "--seconds")
        return (spec.seconds = std::atof(value)) > 0;
    if (option == "--rotation")
        return (spec.rotation = std::atoi(value)) % 90 == 0;
    if (option == "--clock")
        return (spec.trackClock = std::atoi(value)) > 0;
    if (option == "--bitrate")
        return (spec.videoBitRate = std::atol(value)) > 0;
    // Only an empty name is refused here; the name is not compared with any list of presets.
    if (option == "--preset")
        return !(spec.encoderPreset = value).empty();
    if (option == "--rate")
        return (spec.sampleRate = std::atoi(value)) > 0;
    // The left side of || is finished before the right side runs, so the second comparison sees
    // the newly stored value.
    if (option == "--channels")
        return (spec.channels = std::atoi(value)) == 1 || spec.channels == 2;
    if (option == "--timing")
        return lookUp(timings, value, spec.frameTiming);
    if (option == "--hold")
        return (spec.lastPictureHold = std::atof(value)) > 0;
    // Both numbers must be present, since sscanf has to report two conversions: "0.5:0" trims only
    // the start, and "0.5" alone is refused. The count is tested first, before the fields are
    // compared.
    if (option == "--trim")
        return std::sscanf(value, "%lf:%lf", &spec.trimStart, &spec.trimEnd) == 2 &&
               spec.trimStart >= 0 && spec.trimEnd >= 0;
    if (option == "--keep")
        return (spec.keepFraction = std::atof(value)) > 0;
    return false;
}

// Returns the exit code 2 so that main can report and leave in one statement. A clip that could
// not be made gives 1 instead.
int usageError(const char *text) {
    std::fprintf(stderr, "clipgen: %s\nTry 'clipgen --help'.\n", text);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    ClipSpec spec;
    const char *output = nullptr;
    bool trackless = false;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        // Help ends the run at once, so later arguments are not looked at, but a mistake before it
        // is reported first.
        if (argument == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // Sets the same field as --timing, so the last of the two on the command line decides.
        if (argument == "--vfr") {
            spec.frameTiming = FrameTiming::Jittery;
        } else if (argument == "--ten-bit") {
            spec.tenBit = true;
        } else if (argument == "--index-first") {
            spec.indexFirst = true;
        } else if (argument == "--trackless") {
            trackless = true;
        } else if (argument.starts_with("--")) {
            // The bounds test must come first, because applyOption reads its value without a null
            // check. The next argument is taken as the value even if it starts with "--": "--size
            // --vfr" fails in parseRatio.
            if (index + 1 >= argc || !applyOption(argument, argv[index + 1], spec)) {
                return usageError(("bad or missing value for " + argument).c_str());
            }
            // Steps over the value, which would otherwise be taken for the output file or another
            // option.
            ++index;
        } else if (output == nullptr) {
            output = argv[index];
        } else {
            return usageError("more than one output file given");
        }
    }
    if (output == nullptr) {
        return usageError("no output file given");
    }
    // With --trackless the other options are still parsed and can still fail, but the spec they
    // filled is not passed on.
    const ClipResult result = trackless ? makeTracklessMovie(output) : makeClip(spec, output);
    if (!result.ok) {
        std::fprintf(stderr, "clipgen: %s: %s\n", output, result.error.c_str());
        return 1;
    }
    return 0;
}
