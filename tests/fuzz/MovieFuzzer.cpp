// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: opening arbitrary bytes as a movie and exporting its start to AVI.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzReport.h"
#include "fuzz/MovieExportCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    veltrano::fuzz::abortOnViolations(veltrano::fuzz::checkMovieExport(input).violations);
    return 0;
}
