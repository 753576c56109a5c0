// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the profile and settings tests share beyond the test support: case files with escapes.
#pragma once

#include <string>
#include <string_view>

#include "support/Environment.h"
#include "support/Files.h"
#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

namespace veltrano::test {

// Unescapes \n \r \t \\ \| and \xNN.
std::string unescape(std::string_view text);

// Collects what the process writes on stderr while it lives, for a check of what was said.
// text() reads what came so far, once.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    std::string text() const;

private:
    int m_capture;
    int m_saved;
};

} // namespace veltrano::test
