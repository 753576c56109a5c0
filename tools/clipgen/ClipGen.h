// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// clipgen: makes short movie clips for tests, benchmarks and the bundled sample, with the FFmpeg
// libraries (a build and test tool, not part of the product).
//
// A clip shows a moving gradient with the frame number drawn in its top-left corner, and plays a
// tone (440 Hz; 660 Hz on the right channel of stereo). AMR-NB has no encoder in Debian's FFmpeg,
// so its frames are synthesised: valid AMR-NB storage-format frames (12.2 and 4.75 kbit/s speech
// frames with pseudo-random content, silence descriptors and no-data frames) grouped several to
// a sample, as phones write them.
//
// Example:
//     veltrano::clipgen::ClipSpec spec;
//     spec.video = veltrano::clipgen::VideoCodec::H263;
//     spec.audio = veltrano::clipgen::AudioCodec::AmrNb;
//     spec.seconds = 3;
//     if (auto result = veltrano::clipgen::makeClip(spec, "/tmp/phone.3gp"); !result.ok) {
//         std::cerr << result.error << '\n';
//     }
#pragma once

#include <string>

namespace veltrano::clipgen {

enum class VideoCodec { None, H263, Mpeg4, H264 };
// Smv: a 3GPP2 SMV speech track (pseudo-random frames); the libraries have no SMV decoder, so it
// stands for sound that cannot be decoded. Qcelp: 13K speech (pseudo-random full-rate frames,
// which the decoder reads), in 3G2 only; the libraries have no encoder for it.
enum class AudioCodec { None, Aac, AmrNb, Smv, Qcelp };

// When the pictures come. Intervals are in nominal frame intervals (the frame rate's).
enum class FrameTiming {
    Constant,
    // Intervals vary (half, one and a half, double the nominal one, ...) around the nominal
    // rate, which stays the average.
    Jittery,
    // On the nominal rate's grid, with pictures skipped as phone encoders skip them under load:
    // intervals of 1, 2 and 5 steps, averaging 1.5.
    SkippedPictures,
    // Half the nominal rate for the first half of the clip, then the nominal rate.
    RateDoubles,
    // The nominal rate with the picture in the middle of the clip left out.
    OnePictureMissing,
};

enum class Container {
    ThreeGp, // 3GPP (.3gp)
    ThreeG2, // 3GPP2 (.3g2)
    Mp4,     // MPEG-4 (.mp4): MPEG-4 or H.264 video, AAC sound (no H.263, AMR or SMV)
    Amc,     // a 3GPP file under the unusual major brand "amc1" (.amc)
};

struct ClipSpec {
    VideoCodec video = VideoCodec::Mpeg4;
    int width = 176;  // H.263 takes only 128x96, 176x144, 352x288, 704x576 and 1408x1152;
    int height = 144; // H.264 only even sides; MPEG-4 any size
    int frameRateNum = 15;
    int frameRateDen = 1;
    double seconds = 2.0;
    // Clockwise degrees (0, 90, 180, 270) a player turns the picture for display: written as
    // the track's display matrix, as phones mark portrait clips.
    int rotation = 0;
    // Sample (pixel) aspect ratio; not 1:1 makes an anamorphic clip.
    int sampleAspectNum = 1;
    int sampleAspectDen = 1;
    FrameTiming frameTiming = FrameTiming::Constant;
    // Seconds the last picture is shown; 0: one nominal frame interval.
    double lastPictureHold = 0;
    // Seconds of the media an edit list leaves out at the start and at the end of every track,
    // as phones trim a "live photo"; both 0: the whole media is shown.
    double trimStart = 0;
    double trimEnd = 0;
    // Ticks a second of the video track's clock, as phones use 90000 or 600; each frame time is
    // rounded to it. 0: the muxer's choice (1000 for any timing but a constant one, or a held
    // last picture).
    int trackClock = 0;
    // Video bit rate in bits per second; 0: the encoder's choice for the size.
    long videoBitRate = 0;
    // libx264's speed preset for H.264 ("ultrafast" makes fixtures quickly; "medium" is closer
    // to what cameras write).
    std::string encoderPreset = "ultrafast";
    // H.264 only: High 10, ten-bit samples, as phones record HDR.
    bool tenBit = false;

    AudioCodec audio = AudioCodec::Aac;
    int sampleRate = 22050; // AAC only; AMR-NB, SMV and 13K are always 8000 Hz mono
    int channels = 1;       // AAC only: 1 or 2

    Container container = Container::ThreeGp;
    // Below 1.0 the finished file is cut to this fraction of its length (a truncated file).
    double keepFraction = 1.0;
    // Put the index (moov) before the media data, as streaming files have it.
    bool indexFirst = false;
    // The recording date the movie carries (creation_time), e.g. "2021-06-05T05:30:00Z";
    // empty: none.
    std::string creationTime;
};

struct ClipResult {
    bool ok = true;
    std::string error; // what failed, naming the library call
};

// Writes the clip to `path` (replacing a file there). At least one track must be asked for.
ClipResult makeClip(const ClipSpec &spec, const std::string &path);

// Writes a well-formed ISO movie file that holds no track at all.
ClipResult makeTracklessMovie(const std::string &path);

// The container's usual file name extension, with the dot (".3gp", ".amc", ...).
std::string extensionOf(Container container);

} // namespace veltrano::clipgen
