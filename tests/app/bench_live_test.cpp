#include <gtest/gtest.h>

#include "app/bench_live.h"

// Frames go to their own segment's lines, segments without frames print
// nothing, and the whole range takes every frame: nearest-rank median and
// 95th percentile of the periods and of the presents, the late share.
TEST(BenchLive, ReportGroupsTheFramesBySegment)
{
    std::vector<LiveFrame> frames;
    // Segment 7: twenty frames of 20..39 ms, every fourth late, presents 1..20 ms.
    for (int i = 0; i < 20; ++i) frames.push_back({20.0 + i, 1.0 + i, i % 4 == 0, 7});
    // Segment 9: two slow frames, both late.
    frames.push_back({50.0, 3.0, true, 9});
    frames.push_back({60.0, 4.0, true, 9});

    const std::string report = LiveBenchReport(frames, 800, 600);
    EXPECT_EQ(report, "live-segment 7 800x600 29.00 38.00\n"
                      "live-segment 9 800x600 50.00 60.00\n"
                      "live-show 800x600 30.00 50.00\n"
                      "live-where segment 7 800x600 late 25.0% present 10.00 19.00 (20 frames)\n"
                      "live-where segment 9 800x600 late 100.0% present 3.00 4.00 (2 frames)\n"
                      "live-where show 800x600 late 31.8% present 9.00 19.00 (22 frames)\n");
}

TEST(BenchLive, ReportOfNoFramesSaysSo)
{
    EXPECT_EQ(LiveBenchReport({}, 1024, 768), "live-show 1024x768 0.00 0.00\n"
                                              "live-where show 1024x768 late 0.0% present 0.00 0.00 (0 frames)\n");
}
