#include <gtest/gtest.h>

#include <cmath>

#include "sequencer/timeline.h"

// The segment the single-precision clock is in: the float nearest a bound
// falls below it for most bounds (30.719 s is 30.7189999 as a float, still
// segment 1) and above it for some (84.482 s is 84.4820023, segment 5).
TEST(Timeline, EachBoundBelongsToTheLaterSegment)
{
    const struct {
        float t;
        int segment;
    } cases[] = {
        // clang-format off
        {0.0f, 1},
        {30.718f, 1}, {30.719f, 1}, {30.72f, 2},
        {61.446f, 2}, {61.447f, 3},
        {69.117f, 3}, {84.481f, 4}, {84.482f, 5}, {88.317f, 6},
        {103.686f, 6}, {119.043f, 7}, {120.961f, 8}, {136.321f, 9}, {136.322f, 10},
        {140.164f, 11}, {155.521f, 11}, {186.295f, 12}, {186.296f, 13},
        {195.5f, 13}, {1000.0f, 13},
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(SegmentIndexAt(c.t), c.segment) << c.t;
    // Next to every bound: the float just above it is the later segment, the
    // float below the nearest one the earlier.
    for (int k = 1; k < SegmentCount; ++k) {
        const float bound = static_cast<float>(SegmentStarts[k]);
        EXPECT_EQ(SegmentIndexAt(std::nextafter(bound, 0.0f)), k) << "bound " << SegmentStarts[k];
        EXPECT_EQ(SegmentIndexAt(std::nextafter(bound, 1000.0f)), k + 1) << "bound " << SegmentStarts[k];
    }
}

TEST(Timeline, TheShowEndsOnlyAbove195_5)
{
    EXPECT_FALSE(ShowHasEnded(195.5f));
    EXPECT_TRUE(ShowHasEnded(std::nextafter(195.5f, 1000.0f)));
}
