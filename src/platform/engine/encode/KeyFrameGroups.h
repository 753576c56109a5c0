// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the output's key-frame groups start, and which encoder context takes each. Groups are
// the key-frame interval long and go to the contexts in turn. The context with the last group
// would encode it alone after the decoder has finished (a picture takes the encoder about twice
// as long as the decoder), so when the stream's length is known what follows its last whole
// group is cut into shorter groups for the other contexts, which are free by then: an extra key
// frame or two buys a tail a fraction as long. Those come in one after another, each taking
// longer to encode than to arrive, so each is shorter than the one before: all then end about
// when the last picture is decoded.
#pragma once

#include <cstdint>
#include <vector>

namespace veltrano::platform::engine {

class KeyFrameGroups {
public:
    // `interval`: the longest group; `ticks`: how many frames the stream is expected to have (0:
    // not known); `contexts`: how many take turns at the groups.
    KeyFrameGroups(std::int64_t interval, std::int64_t ticks, int contexts);

    bool startsGroup(std::int64_t tick) const;
    // The context, from 0, whose group `tick` is in.
    int context(std::int64_t tick) const;

private:
    struct Group {
        std::int64_t start;
        std::int64_t index; // counted from 0 within its run of groups
    };
    Group groupOf(std::int64_t tick) const;

    std::int64_t m_interval;
    int m_contexts;
    // The shorter groups after the last whole one: [m_tailStart, m_tailEnd), starting at
    // m_pieceStarts, going to the contexts after the one with the last whole group
    // (m_tailFirstContext on).
    std::int64_t m_tailStart = INT64_MAX; // no tail
    std::int64_t m_tailEnd = INT64_MAX;
    std::vector<std::int64_t> m_pieceStarts;
    int m_tailFirstContext = 0;
};

} // namespace veltrano::platform::engine
