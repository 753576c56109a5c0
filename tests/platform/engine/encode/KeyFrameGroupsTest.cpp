// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engine/encode/KeyFrameGroups.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

using veltrano::platform::engine::KeyFrameGroups;

struct Group {
    std::int64_t start;
    std::int64_t length;
    int context;
};

// The groups of the first `ticks` frames, checking that each group keeps one context.
std::vector<Group> groupsOf(const KeyFrameGroups &groups, std::int64_t ticks) {
    std::vector<Group> found;
    for (std::int64_t tick = 0; tick < ticks; ++tick) {
        if (groups.startsGroup(tick)) {
            found.push_back({tick, 0, groups.context(tick)});
        }
        EXPECT_FALSE(found.empty()) << "tick 0 starts no group";
        if (found.empty()) {
            return found;
        }
        EXPECT_EQ(groups.context(tick), found.back().context) << "tick " << tick;
        ++found.back().length;
    }
    return found;
}

struct GroupsCase {
    std::int64_t interval;
    std::int64_t expected; // the length the groups are told
    int contexts;
    std::int64_t ticks; // the stream's real length
    std::size_t groups; // how many there are
};

TEST(KeyFrameGroupsTest, GroupsAreNeverLongerThanTheIntervalAndTheTailIsShared) {
    const GroupsCase cases[] = {
        {60, 600, 4, 600, 9 + 3},     // the end goes to the three contexts not busy
        {60, 600, 3, 600, 9 + 2},     //
        {60, 630, 4, 630, 9 + 3},     // the tail starts where a whole group would
        {60, 601, 4, 601, 9 + 3},     // and cuts no group to a sliver
        {60, 45, 4, 45, 4},           // no group before: every context has a share
        {60, 600, 2, 600, 10},        // two contexts: the other one is busy too, nothing to gain
        {60, 600, 1, 600, 10},        //
        {60, 0, 4, 600, 10},          // length not known
        {60, 300, 4, 600, 4 + 3 + 5}, // longer than expected: whole groups again
        {60, 600, 4, 500, 9},         // shorter: ends before the tail
    };
    for (const GroupsCase &test : cases) {
        const KeyFrameGroups groups(test.interval, test.expected, test.contexts);
        const std::vector<Group> found = groupsOf(groups, test.ticks);
        const std::string name = std::to_string(test.expected) + " ticks expected, " +
                                 std::to_string(test.contexts) + " contexts";
        EXPECT_EQ(found.size(), test.groups) << name;
        for (const Group &group : found) {
            EXPECT_LE(group.length, test.interval) << name << ", group at " << group.start;
            if (&group != &found.back()) {
                EXPECT_GE(group.length, 5) << name << ", group at " << group.start;
            }
            EXPECT_GE(group.context, 0) << name;
            EXPECT_LT(group.context, test.contexts) << name;
        }
    }
}

TEST(KeyFrameGroupsTest, TheTailGoesToContextsNotBusyWithTheLastWholeGroup) {
    for (const int contexts : {3, 4, 6}) {
        const KeyFrameGroups groups(60, 600, contexts);
        const std::vector<Group> found = groupsOf(groups, 600);
        std::set<int> tailContexts;
        int lastWhole = -1;
        std::int64_t before = 60;
        for (const Group &group : found) {
            if (group.start >= 540) {
                EXPECT_TRUE(tailContexts.insert(group.context).second)
                    << contexts << " contexts: two tail groups on context " << group.context;
                // Each arrives after the one before and so must take less time to encode.
                EXPECT_LT(group.length, before) << contexts << " contexts, at " << group.start;
                before = group.length;
            } else {
                EXPECT_EQ(group.context, static_cast<int>(group.start / 60 % contexts));
                lastWhole = group.context;
            }
        }
        EXPECT_EQ(tailContexts.size(), static_cast<std::size_t>(contexts - 1)) << contexts;
        EXPECT_EQ(tailContexts.count(lastWhole), 0U) << contexts << " contexts";
    }
}

} // namespace
