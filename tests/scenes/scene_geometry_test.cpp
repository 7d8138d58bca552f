/*
 * Checks the geometry behind two scenes without GL. ComputeWindingTunnelPoints fills
 * points.p[ring][point][xyz] for a given time. The tests check that the tube's mouth is the same
 * circle at every time, and that its rings taper around a centre line that wanders off the x axis.
 * StripScissorBox gives each numbered strip a full-width box. A table fixes its rows for several
 * window heights, and a property test checks the ceiling formula and that every row is covered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenes/twist/strip_scissor.h"
#include "scenes/winding_tunnel_points.h"

namespace {

TEST(WindingTunnelPoints, MouthIsTheRadiusSixCircleRoundTheXAxisAtEveryTime)
{
    WindingTunnelPoints points;
    for (float time : {0.0f, 0.37f, 12.5f, 140.164f, 1234.5f}) {
        ComputeWindingTunnelPoints(time, points);
        for (int r = 0; r < WindingRingCount; ++r) {
            const float* p = points.p[r][0];
            // Rings are 30 degrees apart, so twelve of them close the circle; ring 12 repeats ring
            // 0.
            const double angle = r * 3.14159265358979323846 / 6;
            EXPECT_EQ(p[0], 0.0f);
            EXPECT_NEAR(p[1], 6 * std::cos(angle), 1e-5) << "time " << time << " ring " << r;
            EXPECT_NEAR(p[2], 6 * std::sin(angle), 1e-5) << "time " << time << " ring " << r;
        }
    }
}

TEST(WindingTunnelPoints, TubeTapersAlongItsWindingCentreLine)
{
    WindingTunnelPoints points;
    const float time = 7.25f;
    ComputeWindingTunnelPoints(time, points);
    bool winds = false;
    for (int k = 0; k < WindingPointCount; ++k) {
        // The twelve distinct rings are evenly spread, so their mean is the centre line.
        double centre[3] = {0, 0, 0};
        for (int r = 0; r < 12; ++r)
            for (int i = 0; i < 3; ++i) centre[i] += points.p[r][k][i] / 12.0;
        // The radius shrinks by 1/6 per point: 6 at k=0, 1 at k=30, so rings 0 and 6 there are 2
        // apart.
        const double radius = 2 * (3 - k / 12.0);
        for (int r = 0; r < WindingRingCount; ++r) {
            const float* p = points.p[r][k];
            // Points are one unit apart along x, exactly.
            EXPECT_EQ(p[0], float(k));
            EXPECT_NEAR(std::hypot(p[1] - centre[1], p[2] - centre[2]), radius, 1e-4) << "k " << k;
        }
        // Some point's centre must stray more than 0.5 from the axis, or the tube would be
        // straight.
        if (std::fabs(centre[1]) > 0.5 || std::fabs(centre[2]) > 0.5) winds = true;
        EXPECT_FLOAT_EQ(points.p[12][k][1], points.p[0][k][1]);
    }
    EXPECT_NEAR(std::hypot(points.p[0][30][1] - points.p[6][30][1], points.p[0][30][2] - points.p[6][30][2]), 2.0,
                1e-4);
    EXPECT_TRUE(winds);
}

TEST(StripScissor, BoxesFollowTheWindowHeight)
{
    struct Case {
        int height, strip;
        int y, boxHeight;
    };
    // Box heights follow the window: 2 rows at 480 and 600, 3 at 960 and 1024, 1 at 240. At 240
    // rows, strip 1 starts at y 240, just past the top row.
    const Case cases[] = {
        {480, 1, 479, 2}, {480, 2, 478, 2},   {480, 480, 0, 2},   {600, 1, 599, 2},   {600, 2, 598, 2},
        {600, 3, 597, 2}, {600, 4, 595, 2},   {600, 5, 594, 2},   {960, 1, 958, 3},   {960, 240, 480, 3},
        {960, 480, 0, 3}, {1024, 1, 1022, 3}, {1024, 30, 960, 3}, {1024, 465, 32, 3}, {1024, 480, 0, 3},
        {240, 1, 240, 1}, {240, 2, 239, 1},   {240, 3, 239, 1},
    };
    for (const Case& c : cases) {
        const ScissorBox box = StripScissorBox(c.strip, 800, c.height);
        EXPECT_EQ(box.x, 0);
        EXPECT_EQ(box.width, 800);
        EXPECT_EQ(box.y, c.y) << c.height << " rows, strip " << c.strip;
        EXPECT_EQ(box.height, c.boxHeight) << c.height << " rows, strip " << c.strip;
    }
}

TEST(StripScissor, BottomRowIsTheExactCeilingAndEveryRowIsCovered)
{
    for (int height : {100, 479, 480, 600, 768, 960, 1024, 1080, 1200, 2160}) {
        std::vector<int> cover(size_t(height), 0);
        for (int i = 1; i <= StripCount; ++i) {
            const ScissorBox box = StripScissorBox(i, 64, height);
            const long long numerator = (long long)height * (StripCount - i);
            // The 64-bit sum of numerator and StripCount-1, divided by StripCount, is the integer
            // ceiling, so a fractional row rounds up.
            ASSERT_EQ(box.y, (numerator + StripCount - 1) / StripCount) << height << " rows, strip " << i;
            // Rows past the top of the window are skipped, since a box can start at or reach
            // beyond height.
            for (int row = box.y; row < box.y + box.height && row < height; ++row) ++cover[size_t(row)];
        }
        // No row may be left uncovered by every strip, or a gap in the picture could show.
        for (int row = 0; row < height; ++row) ASSERT_GT(cover[size_t(row)], 0) << height << " rows, row " << row;
    }
}

} // namespace
