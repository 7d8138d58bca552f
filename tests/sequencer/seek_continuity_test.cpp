#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "platform/png_writer.h"
#include "support/gl_fixture.h" // DefaultDataFolder

namespace {
// Small, to keep one continuous run to 150 s affordable. The block scene
// still draws into its 512 feedback region, of which this frame keeps the
// lower-left 320 x 240 pixels, stretched: blocks and their trails cross it in
// every block-scene case, so a wrongly turned cross, young trails or a
// projection left by the wrong frame show by tens of levels.
constexpr int Width = 320;
constexpr int Height = 240;
constexpr int FramesPerSecond = 50; // continuous play: one frame every 20 ms

struct Difference {
    double mean = 0;     // mean absolute difference over the colour channels
    double offShare = 0; // share of pixels with a channel off by more than 8
    int largest = 0;
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Difference d;
    if (a.size() != b.size() || a.empty()) {
        d.largest = 256;
        return d;
    }
    size_t off = 0;
    double sum = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        int pixelLargest = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a[i + c]) - int(b[i + c]));
            sum += diff;
            pixelLargest = std::max(pixelLargest, diff);
        }
        off += pixelLargest > 8;
        d.largest = std::max(d.largest, pixelLargest);
    }
    const double pixels = double(a.size() / 4);
    d.mean = sum / (pixels * 3);
    d.offShare = double(off) / pixels;
    return d;
}

void Save(const std::string& name, const std::vector<uint8_t>& pixels)
{
    const char* dir = std::getenv("VEXILOR_TEST_OUTPUT");
    if (dir && *dir && pixels.size() == size_t(Width) * Height * 4)
        WritePng(std::string(dir) + "/" + name + ".png", Width, Height, pixels.data());
}
}

// The frame a seek gives at T against the frame a viewer who watched from 0
// saw at T. The block scene's spin grows per frame and its trails keep 0.6 of
// the previous picture, so its segments (3, 6, 11) are the hard cases: a seek
// right after a segment start or a flight window, where the trails reach back
// into an earlier stretch of the scene; the other segments must stay exact.
TEST(SeekContinuity, SeekingGivesTheFrameOfContinuousPlay)
{
    struct Case {
        double t;
        const char* what;
    };
    // Ascending: one continuous run serves every case.
    const Case cases[] = {
        {50.5, "segment 2, beat picture"},
        {61.5, "segment 3, third block-scene frame ever"},
        {64.0, "segment 3"},
        {66.3, "segment 3"},
        {88.4, "segment 6 opens: trails from segment 3's end"},
        {95.04, "segment 6, first frame after a flight"},
        {96.0, "segment 6"},
        {103.6, "segment 6's end"},
        {111.0, "segment 7, flights"},
        {140.2, "segment 11 opens: trails from segment 6's end"},
        {150.0, "segment 11"},
    };

    SetDataFolder(DefaultDataFolder());
    std::vector<std::vector<uint8_t>> watched;
    {
        OfflineShow show;
        std::string error;
        ASSERT_TRUE(show.start({Width, Height}, &error)) << error;
        int frame = 0;
        for (const Case& c : cases) {
            const int target = static_cast<int>(std::lround(c.t * FramesPerSecond));
            for (; frame < target; ++frame) show.drawOnly(static_cast<double>(frame) / FramesPerSecond);
            watched.push_back(show.renderNext(static_cast<double>(frame) / FramesPerSecond));
            ++frame;
        }
    }

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const double t = std::lround(c.t * FramesPerSecond) / double(FramesPerSecond);
        OfflineShow show;
        std::string error;
        ASSERT_TRUE(show.start({Width, Height}, &error)) << error;
        const std::vector<uint8_t> sought = show.renderAt(t);
        const Difference d = Compare(watched[i], sought);
        std::printf("seek %7.2f s: mean %.3f, off by > 8: %.2f %%, largest %d  (%s)\n", t, d.mean, d.offShare * 100,
                    d.largest, c.what);
        Save("watched_" + std::to_string(t), watched[i]);
        Save("sought_" + std::to_string(t), sought);
        EXPECT_LE(d.largest, 1) << c.what << " at " << t;
    }
}
