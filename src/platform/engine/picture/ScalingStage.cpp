// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/picture/ScalingStage.h"

#include <new>

namespace veltrano::platform::engine {

void ScalingStage::run() {
    try {
        while (std::optional<SourceItem> item = m_decoded.pop()) {
            if (item->kind == SourceItem::Kind::Video) {
                EngineError error;
                item->frame = m_scaler.convert(*item->frame, error);
                if (!item->frame) {
                    SourceItem end;
                    end.error = error;
                    pass(std::move(end));
                    break;
                }
            }
            const bool end = item->kind == SourceItem::Kind::End;
            if (!pass(std::move(*item)) || end) {
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        // Nothing may leave the helper thread: the calling thread gets the failure instead.
        SourceItem end;
        end.error = engineError(memFullErr, "out of memory scaling the video");
        pass(std::move(end));
    }
    m_decoded.abandon(); // the reader stops at its next picture
    m_scaled.close();
}

bool ScalingStage::pass(SourceItem item) {
    return m_scaled.push(std::move(item));
}

} // namespace veltrano::platform::engine
