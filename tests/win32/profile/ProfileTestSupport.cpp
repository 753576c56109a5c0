// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/ProfileTestSupport.h"

#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace veltrano::test {

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char code = text[++i];
        if (code == 'n')
            out += '\n';
        else if (code == 'r')
            out += '\r';
        else if (code == 't')
            out += '\t';
        else if (code == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else
            out += code;
    }
    return out;
}

// A pipe, not a file: a file size limit the test sets applies to files only.
StderrCapture::StderrCapture() : m_saved(::dup(STDERR_FILENO)) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("no pipe for stderr");
    m_capture = ends[0];
    std::fflush(stderr);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
}

StderrCapture::~StderrCapture() {
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    ::close(m_capture);
}

// What was said so far; the pipe holds far more than a test says.
std::string StderrCapture::text() const {
    std::fflush(stderr);
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(m_capture, chunk, sizeof chunk);
        if (count <= 0)
            return text;
        text.append(chunk, static_cast<std::size_t>(count));
    }
}

} // namespace veltrano::test
