#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "sequencer/seeking.h"
#include "sequencer/segment_timing.h"
#include "sequencer/timeline.h"
#include "shell/show_clock.h"

namespace {
int SegmentOf(double t)
{
    return SegmentIndexAt(static_cast<float>(t));
}

// The music time a frame primed at t actually gets from the offline clock,
// which counts whole samples.
float Delivered(double t)
{
    return MusicTimeFromBytes(BytesAtSeconds(t));
}

// Every priming time is ascending, before t, and the clock delivers it
// inside the segment it was chosen for.
void ExpectOrderedBefore(const std::vector<double>& times, double t)
{
    for (size_t i = 0; i < times.size(); ++i) {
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
        // Continuous play's own last frame of the segment: on its 20 ms grid,
        // with the next frame of the grid in the next segment.
        const double last = times[k - 1];
        EXPECT_NEAR(last * 50, std::round(last * 50), 1e-9) << k;
        EXPECT_EQ(SegmentIndexAt(Delivered(last)), k);
        EXPECT_EQ(SegmentIndexAt(Delivered(last + 0.02)), k + 1);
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

namespace {
// Continuous play: frame k at k / 50 s, as --capture steps it.
double Frame(int k)
{
    return k / 50.0;
}
bool BlockFrame(double t)
{
    return ShowsBlockScene(Delivered(t));
}

std::vector<PrimingFrame> BlockFramesOf(const std::vector<PrimingFrame>& plan)
{
    std::vector<PrimingFrame> frames;
    for (const PrimingFrame& frame : plan)
        if (frame.blockFramesBefore >= 0) frames.push_back(frame);
    return frames;
}

bool AnyFrameBetween(const std::vector<PrimingFrame>& plan, double from, double below)
{
    for (const PrimingFrame& frame : plan)
        if (frame.time >= from && frame.time < below) return true;
    return false;
}
}

TEST(Seeking, CountsTheBlockSceneFramesOfContinuousPlay)
{
    struct Case {
        double t;
        int frames;
        const char* what;
    };
    // By hand: segment 3 draws 61.46 .. 69.10 s (383 frames), segment 6 from
    // 88.32 s up to its first flight at 89.044 s (37 frames), segment 11
    // 140.18 .. 155.52 s (768 frames).
    const Case cases[] = {
        {0.0, 0, "nothing at the start"},
        {61.46, 0, "segment 3's first frame is not before itself"},
        {61.5, 2, "61.46 and 61.48 s"},
        {70.0, 383, "all of segment 3"},
        {89.1, 383 + 37, "segment 6 before its first flight"},
        {89.2, 383 + 37, "no block scene inside a flight window"},
    };
    for (const Case& c : cases) EXPECT_EQ(BlockSceneFramesBefore(c.t), c.frames) << c.what;
    EXPECT_EQ(BlockSceneFramesBefore(160.0) - BlockSceneFramesBefore(140.0), 768);
    EXPECT_EQ(BlockSceneFramesBefore(1e30), BlockSceneFramesBefore(ShowEndTime));
    EXPECT_EQ(BlockSceneFramesBefore(std::numeric_limits<double>::infinity()), BlockSceneFramesBefore(160.0));
    EXPECT_EQ(BlockSceneFramesBefore(std::nan("")), 0);
    EXPECT_EQ(BlockSceneFramesBefore(-5.0), 0);
}

TEST(Seeking, DrawsTheLastBlockSceneFramesWithTheirSpinFromASeed)
{
    for (double t : {61.5, 64.0, 88.4, 95.04, 96.0, 103.7, 120.0, 140.2, 150.0}) {
        const std::vector<PrimingFrame> plan = SeekPlan(t);
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_LT(plan[i].time, t);
            if (i > 0) {
                EXPECT_LT(plan[i - 1].time, plan[i].time) << t;
            }
            EXPECT_EQ(plan[i].blockFramesBefore >= 0, BlockFrame(plan[i].time)) << plan[i].time;
        }

        // The trail: continuous play's last forty block-scene frames before
        // t and the one before them (its seed), found here frame by frame,
        // each starting from the spin of those before it.
        std::vector<int> trail;
        for (int k = 0; Frame(k) < t; ++k)
            if (BlockFrame(Frame(k))) trail.push_back(k);
        const int total = static_cast<int>(trail.size());
        if (trail.size() > 41) trail.erase(trail.begin(), trail.end() - 41);
        const std::vector<PrimingFrame> blocks = BlockFramesOf(plan);
        ASSERT_GE(blocks.size(), trail.size()) << t;
        // From the trail's first frame on, no other block-scene frame.
        const size_t first = blocks.size() - trail.size();
        for (size_t i = 0; i < trail.size(); ++i) {
            EXPECT_EQ(blocks[first + i].time, Frame(trail[i])) << t;
            EXPECT_EQ(blocks[first + i].blockFramesBefore, total - int(trail.size()) + int(i)) << t;
            EXPECT_EQ(blocks[first + i].startsTrails, i == 0) << t;
        }
        if (total <= 41) {
            EXPECT_EQ(blocks[first].blockFramesBefore, 0) << "from black, as the first frame ever";
        }
        // Block-scene frames before the trail (state moments) start from their own spin.
        EXPECT_TRUE(total > 41 || first == 0) << "no other block-scene frame before the first ever";
        for (size_t i = 0; i < first; ++i) {
            EXPECT_LT(blocks[i].time, Frame(trail.front()));
            EXPECT_EQ(blocks[i].blockFramesBefore, BlockSceneFramesBefore(blocks[i].time));
        }
        EXPECT_EQ(BlockSceneFramesBefore(t), total);

        // Every state moment that does not draw the block scene is kept.
        for (double moment : PrimingTimes(t)) {
            if (BlockFrame(moment)) continue;
            bool kept = false;
            for (const PrimingFrame& frame : plan) kept = kept || frame.time == moment;
            EXPECT_TRUE(kept) << moment << " for " << t;
        }
    }
}

TEST(Seeking, TrailFramesGetTheStateOfTheirOwnStretch)
{
    // Seeking just after a flight: the trail ends before the flight window,
    // and a flight frame follows it, as in continuous play.
    {
        const auto plan = SeekPlan(95.04);
        const auto blocks = BlockFramesOf(plan);
        ASSERT_FALSE(blocks.empty());
        EXPECT_LT(blocks.back().time, 94.797);
        EXPECT_TRUE(AnyFrameBetween(plan, blocks.back().time, 95.04));
        EXPECT_TRUE(AnyFrameBetween(plan, 94.797, 95.027));
    }
    // Seeking into segment 11's opening: part of the trail is segment 6's
    // end, drawn after a frame of its last flight (fog, projection) and
    // before the frames of segments 7 to 10.
    {
        const auto plan = SeekPlan(140.2);
        const auto blocks = BlockFramesOf(plan);
        ASSERT_GE(blocks.size(), 41u);
        const double trailFrom = blocks[blocks.size() - 41].time;
        EXPECT_EQ(SegmentOf(trailFrom), 6);
        EXPECT_TRUE(AnyFrameBetween(plan, 102.48, 102.71)) << "a frame of the last flight";
        EXPECT_LT(102.48, trailFrom);
        double lastOfSix = 0;
        for (const auto& frame : blocks)
            if (SegmentOf(frame.time) == 6) lastOfSix = frame.time;
        for (int segment = 7; segment <= 10; ++segment)
            EXPECT_TRUE(AnyFrameBetween(plan, std::max(lastOfSix, SegmentStarts[segment - 1]), SegmentStarts[segment]))
                << "segment " << segment;
    }
    EXPECT_TRUE(SeekPlan(0.0).empty());
    EXPECT_TRUE(SeekPlan(std::nan("")).empty());
}
