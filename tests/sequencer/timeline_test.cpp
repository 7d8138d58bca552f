#include <gtest/gtest.h>

#include <cmath>

#include "sequencer/timeline.h"

TEST(Timeline, EachBoundBelongsToTheLaterSegment)
{
    EXPECT_EQ(SegmentIndexAt(0.0f), 1);
    for (int k = 1; k < SegmentCount; ++k) {
        const float bound = static_cast<float>(SegmentStarts[k]);
        // The float nearest a bound may sit just below or above it; the
        // comparison is made in double precision on that float.
        const int expected = static_cast<double>(bound) < SegmentStarts[k] ? k : k + 1;
        EXPECT_EQ(SegmentIndexAt(bound), expected) << "bound " << SegmentStarts[k];
        EXPECT_EQ(SegmentIndexAt(std::nextafter(bound, 0.0f)),
                  static_cast<double>(std::nextafter(bound, 0.0f)) < SegmentStarts[k] ? k : k + 1);
        EXPECT_EQ(SegmentIndexAt(std::nextafter(bound, 1000.0f)), k + 1);
    }
    EXPECT_EQ(SegmentIndexAt(195.5f), 13);
    EXPECT_EQ(SegmentIndexAt(1000.0f), 13);
}

TEST(Timeline, TheShowEndsOnlyAbove195_5)
{
    EXPECT_FALSE(ShowHasEnded(195.5f));
    EXPECT_TRUE(ShowHasEnded(std::nextafter(195.5f, 1000.0f)));
}

TEST(Timeline, ClockArithmeticIsSinglePrecision)
{
    EXPECT_EQ(MusicTimeFromBytes(0), 0.0f);
    EXPECT_EQ(MusicTimeFromBytes(176400), static_cast<float>(176400.0 * 5.668934e-06f));
    EXPECT_NEAR(MusicTimeFromBytes(176400ull * 195), 195.0f, 1e-4f);
    EXPECT_EQ(TickSeconds(1500), 1.5f);
    EXPECT_EQ(TickSeconds(4294967295u), static_cast<float>(4294967295u * 0.001));
}
