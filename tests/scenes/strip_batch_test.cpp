#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenes/twist/strip_batch.h"
#include "scenes/twist/strip_scissor.h"

namespace {

// 90 degrees, square, near 1, far 100; the modelview moves the boxes' origin
// `distance` ahead of the eye, so the strips turn the boxes about their own axis.
TwistView ViewFrom(float distance, int rows)
{
    TwistView view;
    for (int i = 0; i < 16; ++i) view.modelview[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    view.modelview[14] = -distance;
    const float n = 1.0f, f = 100.0f;
    float* p = view.projection;
    for (int i = 0; i < 16; ++i) p[i] = 0.0f;
    p[0] = 1.0f;
    p[5] = 1.0f;
    p[10] = -(f + n) / (f - n);
    p[11] = -1.0f;
    p[14] = -2.0f * f * n / (f - n);
    view.viewportHeight = rows;
    return view;
}

const float* Position(const StripVertices& v, int i)
{
    return &v.positions[size_t(i) * 4];
}

TEST(StripBatch, BoxesAheadAreCutIntoStripRowsFacingTheEye)
{
    const int rows = 480;
    const TwistBox boxes[] = {
        {{0.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 1.0f}, 2.0f, 1.0f, 5u},
        {{0.0f, 0.0f, 0.0f}, {3.0f, 0.5f, 0.5f}, 1.0f, 1.0f, 9u},
        {{0.0f, 2.0f, 0.0f}, {0.5f, 0.5f, 3.0f}, 1.0f, 1.0f, 5u},
    };
    StripBatch batch;
    BuildStripBatch(boxes, 3, ViewFrom(10.0f, rows), 0.3f, rows, batch);

    ASSERT_EQ(batch.runs.size(), 2u); // one per texture, in first-use order
    EXPECT_EQ(batch.runs[0].texture, 5u);
    EXPECT_EQ(batch.runs[1].texture, 9u);
    EXPECT_EQ(batch.runs[0].first, 0);
    EXPECT_EQ(batch.runs[1].first, batch.runs[0].count);
    EXPECT_EQ(batch.runs[1].first + batch.runs[1].count, batch.triangles.count());
    EXPECT_TRUE(batch.nearCutRuns.empty());
    ASSERT_GT(batch.triangles.count(), 3 * StripCount / 2);

    const double stripRows = 2.0 * (rows / StripCount + 1) / rows;
    for (int i = 0; i < batch.triangles.count(); i += 3) {
        double y[3], x[3];
        for (int k = 0; k < 3; ++k) {
            const float* p = Position(batch.triangles, i + k);
            x[k] = p[0] / p[3];
            y[k] = p[1] / p[3];
            // The eye-plane distance rides along as the fog coordinate.
            EXPECT_NEAR(batch.triangles.fogCoords[size_t(i + k)], p[3], 1e-4);
        }
        // No taller than one strip's rows, and clockwise: a face turned to the eye.
        EXPECT_LE(*std::max_element(y, y + 3) - *std::min_element(y, y + 3), stripRows + 1e-5);
        EXPECT_LE((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]), 1e-9) << "triangle " << i / 3;
    }
}

TEST(StripBatch, FacesReachingBehindTheNearPlaneAreLeftWholeForTheScissor)
{
    // A long bar from 7 in front of the eye to 3 behind it.
    const TwistBox bar = {{0.0f, 0.0f, 2.0f}, {0.5f, 0.5f, 5.0f}, 1.0f, 1.0f, 4u};
    StripBatch batch;
    BuildStripBatch(&bar, 1, ViewFrom(0.0f, 600), 0.0f, 600, batch);

    ASSERT_FALSE(batch.nearCutRuns.empty());
    int previousStrip = 0, quads = 0;
    for (const StripBatch::Run& run : batch.nearCutRuns) {
        EXPECT_EQ(run.texture, 4u);
        EXPECT_GT(run.strip, previousStrip);
        EXPECT_LE(run.strip, StripCount);
        EXPECT_EQ(run.count % 4, 0);
        EXPECT_EQ(run.first, quads * 4);
        quads += run.count / 4;
        previousStrip = run.strip;
    }
    EXPECT_EQ(batch.nearCut.count(), quads * 4);
    // Whole faces: some corner of every quad lies behind the near plane (z < -w).
    for (int q = 0; q < quads; ++q) {
        bool behind = false;
        for (int k = 0; k < 4; ++k) {
            const float* p = Position(batch.nearCut, q * 4 + k);
            behind = behind || p[2] < -p[3];
        }
        EXPECT_TRUE(behind) << "quad " << q;
    }
}

} // namespace
