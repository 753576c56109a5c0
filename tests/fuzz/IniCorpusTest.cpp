// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The saved INI inputs, replayed through the INI fuzzer's checks.
#include <gtest/gtest.h>

#include "fuzz/CorpusFiles.h"
#include "fuzz/IniRoundTrip.h"

namespace veltrano::fuzz {
namespace {

class IniCorpus : public testing::TestWithParam<std::string> {};

TEST_P(IniCorpus, KeepsEveryInvariant) {
    const auto violations = checkIniRoundTrip(fileBytes(GetParam()));
    EXPECT_TRUE(violations.empty()) << joined(violations);
}

INSTANTIATE_TEST_SUITE_P(Saved, IniCorpus, testing::ValuesIn(corpusFiles("ini")), caseName);

} // namespace
} // namespace veltrano::fuzz
