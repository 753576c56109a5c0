// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: profile (INI) reading and writing on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzReport.h"
#include "fuzz/IniRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    veltrano::fuzz::abortOnViolations(veltrano::fuzz::checkIniRoundTrip(input));
    return 0;
}
