// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The saved fuzz inputs, for the tests that replay them through the fuzzers' checks in every
// build, so an input that once broke an invariant keeps guarding against it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veltrano::fuzz {

// The files of tests/fuzz/corpus/<target>/, sorted.
std::vector<std::string> corpusFiles(const std::string &target);

std::string fileBytes(const std::string &path);

// One line per broken invariant, for a failure message.
std::string joined(const std::vector<std::string> &lines);

// A test name from the input's file name: letters, digits and underscores, as gtest wants.
std::string caseName(const testing::TestParamInfo<std::string> &info);

} // namespace veltrano::fuzz
