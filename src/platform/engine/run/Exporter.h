// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The record behind an exporter's ComponentInstance: its settings and progress procedure.
#pragma once

#include "platform/engine/run/ExportSettings.h"

struct ComponentRecord {
    veltrano::platform::engine::ExportSize size;
    // Set when the last settings asked for a size the encoder cannot take: exports then fail
    // with it rather than write a different size. Cleared by the next valid settings.
    veltrano::platform::engine::EngineError settingsError;
    MovieProgressUPP progressProc = nullptr;
    long progressRefcon = 0;
};
