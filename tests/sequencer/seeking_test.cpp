#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/song_clock.h"
#include "sequencer/seeking.h"
#include "sequencer/segment_windows.h"
#include "sequencer/timeline.h"

namespace {
int SegmentOf(double t) { return SegmentIndexAt(static_cast<float>(t)); }

// The music time a frame primed at t actually gets from the offline clock,
// which counts whole samples.
float Delivered(double t) { return MusicTimeFromBytes(BytesAtSeconds(t)); }

// Every priming time is a single-precision music time, ascending, before t.
void ExpectOrderedBefore(const std::vector<double>& times, double t)
{
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(times[i], static_cast<double>(static_cast<float>(times[i])));
        EXPECT_LT(static_cast<float>(times[i]), static_cast<float>(t));
        EXPECT_EQ(SegmentIndexAt(Delivered(times[i])), SegmentOf(times[i])) << times[i];
        if (i > 0) {
            EXPECT_LT(times[i - 1], times[i]);
        }
    }
}

bool AnyIn(const std::vector<double>& times, const BeatWindow& window)
{
    for (double time : times)
        if (InWindow(Delivered(time), window)) return true;
    return false;
}

bool AnyBetween(const std::vector<double>& times, double from, double below)
{
    for (double time : times)
        if (time >= from && time < below) return true;
    return false;
}
}

TEST(Seeking, PrimesTheLastFrameOfEveryEarlierSegment)
{
    const double t = 190.0;
    const auto times = PrimingTimes(t);
    ExpectOrderedBefore(times, t);
    ASSERT_GE(times.size(), 12u);
    for (int k = 1; k <= 12; ++k) {
        const float last = static_cast<float>(times[k - 1]);
        EXPECT_EQ(SegmentIndexAt(last), k);
        EXPECT_EQ(SegmentIndexAt(Delivered(last)), k);
        EXPECT_GT(last, SegmentStarts[k] - 0.021); // the segment's last frame at 50 frames a second
    }
    for (size_t i = 12; i < times.size(); ++i) EXPECT_EQ(SegmentOf(times[i]), 13);
}

TEST(Seeking, PrimesEachEarlierFlightWindowOfSegment6)
{
    const double t = 96.0; // block scene, after four flights
    const auto times = PrimingTimes(t);
    ExpectOrderedBefore(times, t);
    for (const BeatWindow& window : segment6::FlightWindows)
        EXPECT_EQ(AnyIn(times, window), window.from < t) << window.from;
    // The frame just before t, back in the block scene.
    EXPECT_TRUE(AnyBetween(times, t - 0.05, t));
}

TEST(Seeking, PrimesEachEarlierImageWindowOfSegment2)
{
    const double t = 50.5; // after the windows of images 25 and 26
    const auto times = PrimingTimes(t);
    ExpectOrderedBefore(times, t);
    int seen = 0;
    for (const ImageWindow& window : segment2::ImageWindows) {
        bool in = false;
        for (double time : times) {
            const float f = static_cast<float>(time);
            in = in || (window.from <= f && f < window.below);
        }
        EXPECT_EQ(in, window.from < t) << window.from;
        seen += in;
    }
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(AnyBetween(times, segment2::TunnelFrom, 47.752)); // the box tunnel's first frames
}

TEST(Seeking, PrimesBothLayoutsOfSegment7)
{
    const double t = 111.0;
    const auto times = PrimingTimes(t);
    ExpectOrderedBefore(times, t);
    for (const BeatWindow& window : segment7::SecondLayoutWindows) {
        EXPECT_EQ(AnyIn(times, window), window.from < t) << window.from;
        // and the switch back to the first layout after each finished window
        if (window.below < t) {
            EXPECT_TRUE(AnyBetween(times, window.below, window.below + 0.01));
        }
    }
}

TEST(Seeking, NothingBeforeTheStartOrForBadTimes)
{
    EXPECT_TRUE(PrimingTimes(0.0).empty());
    EXPECT_TRUE(PrimingTimes(-3.0).empty());
    EXPECT_TRUE(PrimingTimes(std::nan("")).empty());
    const auto early = PrimingTimes(5.0);
    ExpectOrderedBefore(early, 5.0);
    for (double time : early) EXPECT_EQ(SegmentOf(time), 1);
}
