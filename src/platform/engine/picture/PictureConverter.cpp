// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/PictureConverter.h"

extern "C" {
#include <libavutil/opt.h>
}

#include "platform/engine/picture/PictureHalving.h"
#include "platform/engine/picture/PictureRange.h"
#include "platform/engine/picture/PictureRotation.h"

namespace veltrano::platform::engine {

PictureSize unturnedSize(PictureSize turned, int rotation) {
    return rotation % 180 == 0 ? turned : PictureSize{turned.height, turned.width};
}

PictureConverter::PictureConverter(int outputWidth, int outputHeight, int rotation, int threads,
                                   std::shared_ptr<PicturePool> pictures)
    : m_scaledWidth(unturnedSize({outputWidth, outputHeight}, rotation).width),
      m_scaledHeight(unturnedSize({outputWidth, outputHeight}, rotation).height),
      m_rotation(rotation), m_threads(threads),
      m_pictures(pictures ? std::move(pictures)
                          : std::make_shared<PicturePool>(outputWidth, outputHeight)) {
    if (m_rotation != 0) {
        m_unturned = std::make_unique<PicturePool>(m_scaledWidth, m_scaledHeight);
    }
}

PicturePool &PictureConverter::scaledPool() {
    return m_unturned ? *m_unturned : *m_pictures;
}

namespace {

// Phones often record full-range ("JPEG") pictures; the encoder takes the video range, so the
// scaler maps one onto the other instead of passing full-range values on as if they were not.
bool fullRange(const AVFrame &picture) {
    return picture.color_range == AVCOL_RANGE_JPEG || picture.format == AV_PIX_FMT_YUVJ420P ||
           picture.format == AV_PIX_FMT_YUVJ422P || picture.format == AV_PIX_FMT_YUVJ444P ||
           picture.format == AV_PIX_FMT_YUVJ440P || picture.format == AV_PIX_FMT_YUVJ411P;
}

} // namespace

bool PictureConverter::fits(const AVFrame &picture) const {
    return picture.format == AV_PIX_FMT_YUV420P && !fullRange(picture) &&
           picture.width == m_scaledWidth && picture.height == m_scaledHeight;
}

FramePtr PictureConverter::convert(const AVFrame &picture, EngineError &error) {
    FramePtr scaled = fits(picture) ? referenceFrame(picture) : scale(picture, error);
    if (!scaled) {
        if (!error.failed()) {
            error = engineError(memFullErr, "out of memory converting a picture");
        }
        return nullptr;
    }
    if (m_rotation == 0) {
        return scaled;
    }
    return rotatePicture(*scaled, m_rotation, *m_pictures, error);
}

EngineError PictureConverter::prepareScaler(const AVFrame &picture) {
    const bool sourceFullRange = fullRange(picture);
    if (m_scaler && picture.width == m_sourceWidth && picture.height == m_sourceHeight &&
        picture.format == m_sourceFormat && sourceFullRange == m_sourceFullRange) {
        return noError();
    }
    m_scaler.reset(sws_alloc_context());
    if (!m_scaler) {
        return engineError(memFullErr, "out of memory creating the picture scaler");
    }
    SwsContext *scaler = m_scaler.get();
    av_opt_set_int(scaler, "srcw", picture.width, 0);
    av_opt_set_int(scaler, "srch", picture.height, 0);
    av_opt_set_int(scaler, "src_format", picture.format, 0);
    av_opt_set_int(scaler, "src_range", sourceFullRange ? 1 : 0, 0);
    av_opt_set_int(scaler, "dstw", m_scaledWidth, 0);
    av_opt_set_int(scaler, "dsth", m_scaledHeight, 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler, "dst_range", 0, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(scaler, "threads", m_threads, 0);
    const int result = sws_init_context(scaler, nullptr, nullptr);
    if (result < 0) {
        m_scaler.reset();
        return libraryError("sws_init_context", result, cannotExportErr);
    }
    m_sourceWidth = picture.width;
    m_sourceHeight = picture.height;
    m_sourceFormat = picture.format;
    m_sourceFullRange = sourceFullRange;
    return noError();
}

bool PictureConverter::quarters(const AVFrame &picture) const {
    return halves(picture, 2 * m_scaledWidth, 2 * m_scaledHeight) && m_scaledWidth % 2 == 0 &&
           m_scaledHeight % 2 == 0;
}

FramePtr PictureConverter::scale(const AVFrame &picture, EngineError &error) {
    // Full range (as many phones record) is halved, then mapped onto the video range: a quarter
    // of the pixels to map, where swscale converted at full size (720p to 640x360: 0.8 ms a
    // picture more than halving, 15-19 % of a two- or four-processor export).
    if (halvesInAnyRange(picture, m_scaledWidth, m_scaledHeight)) {
        FramePtr half = halvePicture(picture, scaledPool(), error);
        if (half && fullRange(picture)) {
            mapToVideoRange(*half);
        }
        return half;
    }
    // A quarter is halved twice: 5 million instructions a 1080p picture against swscale's 17 at
    // that ratio, and after encoding, at the same bytes, SSIM 0.97947 against 0.97930 on grainy
    // 1080p, 0.97303 against 0.97280 on grainy 720p at 0.7 Mbit/s, 0.98456 against 0.98447 on a
    // 176x144 phone clip (only the synthetic 1080p pattern lost: 0.97944 against 0.97958).
    if (quarters(picture)) {
        if (!m_halves) {
            m_halves = std::make_unique<PicturePool>(2 * m_scaledWidth, 2 * m_scaledHeight);
        }
        FramePtr half = halvePicture(picture, *m_halves, error);
        return half ? halvePicture(*half, scaledPool(), error) : nullptr;
    }
    error = prepareScaler(picture);
    if (error.failed()) {
        return nullptr;
    }
    FramePtr scaled = scaledPool().picture(error);
    if (!scaled) {
        return nullptr;
    }
    const int result = sws_scale_frame(m_scaler.get(), scaled.get(), &picture);
    if (result < 0) {
        error = libraryError("sws_scale_frame", result, ioErr);
        return nullptr;
    }
    return scaled;
}

} // namespace veltrano::platform::engine
