// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace veltrano::win32 {
namespace {

bool namesACache(FcConfig *config) {
    FcStrList *caches = FcConfigGetCacheDirs(config);
    bool any = caches && FcStrListNext(caches) != nullptr;
    FcStrListDone(caches);
    return any;
}

} // namespace

void loadFontConfiguration() {
    FcConfig *config = FcConfigCreate();
    if (!config) {
        return;
    }
    // Quiet when the file cannot be read: the library's own start then says so, once.
    if (FcConfigParseAndLoad(config, nullptr, FcFalse) && namesACache(config) &&
        FcConfigBuildFonts(config)) {
        FcConfigSetCurrent(config); // takes its own reference
    }
    FcConfigDestroy(config);
}

} // namespace veltrano::win32
