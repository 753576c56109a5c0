// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The message box texts that tell a person at the screen what became of the movies: for each file
// that was not converted, the source, the cause in plain Japanese and the platform's own reason
// as the detail; for each file converted with a warning, the same of its warnings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/MovieReport.h"

// One file's part of the box: its source, then the cause, then "詳細: " and the platform's reason.
std::string DescribeNotConverted(const veltrano::platform::MovieReport &report);
// One file's part of the box when it was converted all the same: its source, what that means, and
// each warning as a detail.
std::string DescribeConvertedWithWarnings(const veltrano::platform::MovieReport &report);

// What one box tells of the files of a run, in the order they were converted.
struct NoticeContents {
    std::size_t files = 0;     // how many files the run was asked to convert
    std::size_t converted = 0; // how many of them were written, with a warning or without
    std::vector<std::string> notConverted;          // DescribeNotConverted of each
    std::vector<std::string> convertedWithWarnings; // DescribeConvertedWithWarnings of each
};

// The box's text: a summary when several files were asked for, then the files not converted, then
// those converted with a warning; empty when there is nothing to tell.
std::string ComposeNotice(const NoticeContents &contents);
