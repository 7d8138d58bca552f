#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "loader/tga_decoder.h"
#include "platform/gl.h"
#include "platform/png_writer.h"
#include "sequencer/segments.h"
#include "sequencer/timeline.h"
#include "support/gl_fixture.h" // DefaultDataFolder
#include "support/temp_folder.h"
#include "support/test_files.h"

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
    double mean = 0;         // mean absolute difference over the colour channels
    double offShare = 0;     // share of pixels with a channel off by more than 8
    double changedShare = 0; // and by more than 24
    int largest = 0;
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Difference d;
    if (a.size() != b.size() || a.empty()) {
        d.largest = 256;
        d.offShare = d.changedShare = 1.0;
        return d;
    }
    size_t off = 0, changed = 0;
    double sum = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        int pixelLargest = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a[i + c]) - int(b[i + c]));
            sum += diff;
            pixelLargest = std::max(pixelLargest, diff);
        }
        off += pixelLargest > 8;
        changed += pixelLargest > 24;
        d.largest = std::max(d.largest, pixelLargest);
    }
    const double pixels = double(a.size() / 4);
    d.mean = sum / (pixels * 3);
    d.offShare = double(off) / pixels;
    d.changedShare = double(changed) / pixels;
    return d;
}

void Save(const std::string& name, const std::vector<uint8_t>& pixels, int width = Width, int height = Height)
{
    const char* dir = std::getenv("VEXILOR_TEST_OUTPUT");
    if (dir && *dir && pixels.size() == size_t(width) * height * 4)
        WritePng(std::string(dir) + "/" + name + ".png", width, height, pixels.data());
}

// Continuous play's frame k, at k / 50 s.
int FrameAt(double t)
{
    return static_cast<int>(std::lround(t * FramesPerSecond));
}

double FrameTime(int frame)
{
    return static_cast<double>(frame) / FramesPerSecond;
}

// The default data pack with every picture's colours inverted (alpha kept),
// written uncompressed into `folder`: pictures that differ from the default
// pack everywhere, for state a seek could leave that the default pictures hide.
bool MakeOtherPicturesFolder(const TempFolder& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(DefaultDataFolder(), error)) {
        const fs::path to = fs::path(folder.path()) / entry.path().filename();
        if (entry.path().extension() != ".tga") {
            fs::copy_file(entry.path(), to, error);
            if (error) return false;
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TgaImage image;
        TgaFailure failure;
        if (file.size() < 18 || !DecodeTga(file.data(), file.size(), image, &failure)) return false;
        const unsigned channels = image.bitsPerPixel / 8;
        for (size_t i = 0; i < image.pixels.size(); ++i)
            if (channels != 4 || i % 4 != 3) image.pixels[i] = static_cast<uint8_t>(255 - image.pixels[i]);
        Bytes header = TgaHeader(2, image.width, image.height, static_cast<uint8_t>(image.bitsPerPixel));
        header[17] = file[17]; // the same alpha bits and origin
        std::ofstream out(to, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        out.write(reinterpret_cast<const char*>(image.pixels.data()),
                  static_cast<std::streamsize>(image.pixels.size()));
        if (!out) return false;
    }
    return !error;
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

namespace {
enum class Fog { Off, On };

struct SeekCase {
    double t, watchedFrom;
    int levels; // the largest difference allowed in any channel
    Fog fog;    // after the frame at t, seeking and watching alike
    const char* what;
    void (*forget)(); // when set: the state the case depends on, forgotten, must change the frame
};

// A seek to c.t in a fresh show against a fresh show watched at 50 frames a
// second from c.watchedFrom, with the data folder set.
void ExpectSeekGivesTheWatchedFrame(const SeekCase& c)
{
    const int last = FrameAt(c.t);
    const double t = FrameTime(last);
    const int segment = SegmentIndexAt(static_cast<float>(t));
    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(t) + " s");
    // The block scene draws into its 512 feedback region, of which the
    // frame keeps the lower-left corner: 320 x 240 lets its blocks show.
    const bool blockSegment = segment == 3 || segment == 6 || segment == 11;
    const OfflineOptions size = blockSegment ? OfflineOptions{Width, Height} : OfflineOptions{160, 120};
    const bool fog = c.fog == Fog::On;

    const auto began = std::chrono::steady_clock::now();
    OfflineShow show;
    std::string error;
    ASSERT_TRUE(show.start(size, &error)) << error;
    int frame = FrameAt(c.watchedFrom);
    show.primeFor(FrameTime(frame));
    for (; frame < last; ++frame) show.drawOnly(FrameTime(frame));
    // The frame at t starts from the texture the frame before left bound.
    GLint watchedBinding = 0, soughtBinding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &watchedBinding);
    const std::vector<uint8_t> watched = show.renderNext(t);
    EXPECT_EQ(glIsEnabled(GL_FOG) == GL_TRUE, fog) << "watched";
    if (c.forget) {
        c.forget();
        EXPECT_GT(Compare(watched, show.renderNext(t)).changedShare, 0.01)
            << "the case does not depend on what it forgets";
    }

    ASSERT_TRUE(show.start(size, &error)) << error;
    show.primeFor(t);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &soughtBinding);
    EXPECT_EQ(soughtBinding, watchedBinding) << "the texture bound when the frame at t starts";
    const std::vector<uint8_t> sought = show.renderNext(t);
    EXPECT_EQ(glIsEnabled(GL_FOG) == GL_TRUE, fog) << "sought";
    const Difference d = Compare(watched, sought);
    Save("watched_" + std::to_string(t), watched, size.width, size.height);
    Save("sought_" + std::to_string(t), sought, size.width, size.height);
    EXPECT_LE(d.largest, c.levels) << "mean " << d.mean << ", off by > 8: " << d.offShare * 100 << " %";
    std::printf("seek %7.2f s against watching from %7.2f s: largest %d, %.1f s\n", t,
                FrameTime(FrameAt(c.watchedFrom)), d.largest,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    if (c.forget) {
        // The same seek again in the same show: the same frame.
        EXPECT_EQ(Compare(sought, show.renderAt(t)).largest, 0) << "sought twice";
    }
}
}

// A seek to T in a fresh show against a fresh show watched at 50 frames a
// second from a moment shortly before, across the segments: just past the
// switches that leave state behind (a segment's start, the box tunnel, a beat
// picture, a flash, a flight, the second flight layout, an image step) and
// where the flights' fog lingers. The watched stretch begins before the state
// the case is about was made. Frames outside the block scene's segments
// (3, 6, 11) are the same to the byte, and start from the same bound texture;
// in them, the seeded trails leave a pixel within one level of continuous
// play, and a watch that itself starts in the block scene's history carries
// that level too.
TEST(SeekContinuity, ASeekGivesTheFrameOfWatchingFromShortlyBefore)
{
    const SeekCase cases[] = {
        {27.72, 27.5, 0, Fog::Off, "segment 1, first frame of the last scroll", nullptr},
        {38.42, 38.0, 0, Fog::Off, "segment 2, the box tunnel's first frame", nullptr},
        {50.5, 47.7, 0, Fog::Off, "segment 2, image 26 kept from the window at 49.673 s", ResetSegments},
        {63.0, 61.3, 1, Fog::Off, "segment 3, trails from the block scene's first frame still fading", nullptr},
        {65.0, 61.3, 1, Fog::Off, "segment 3, the block scene from its first frame", nullptr},
        {69.12, 69.0, 0, Fog::Off, "segment 4's first frame, the winding tunnel", nullptr},
        {70.1, 70.0, 0, Fog::Off, "segment 4, first frame of a flash", nullptr},
        {84.5, 84.4, 0, Fog::Off, "segment 5's first frame", nullptr},
        {89.0, 88.2, 1, Fog::Off, "segment 6, the block scene before its first flight", nullptr},
        {96.0, 94.7, 2, Fog::On, "segment 6, the block scene after a flight", nullptr},
        {104.42, 104.3, 0, Fog::On, "segment 7, first frame of the second layout", nullptr},
        {119.1, 118.9, 0, Fog::On, "segment 8's first frame, the flights' fog still on", nullptr},
        {125.0, 124.9, 0, Fog::On, "segment 9, the second image step", nullptr},
        {136.34, 136.0, 0, Fog::On, "segment 10's first frame", nullptr},
        {145.0, 144.4, 2, Fog::On, "segment 11, the block scene", nullptr},
        {155.54, 155.4, 0, Fog::On, "segment 12's first frame", nullptr},
        {186.3, 186.2, 0, Fog::On, "segment 13's first frame", nullptr},
    };
    SetDataFolder(DefaultDataFolder());
    for (const SeekCase& c : cases) ExpectSeekGivesTheWatchedFrame(c);
}

// The same with pictures other than the default pack's, in the segments
// right after the block scene's: a seek there draws the block scene's last
// trails and settles them, and the frame at T is still the watched one to the
// byte.
TEST(SeekContinuity, ASeekPastTheBlockSceneGivesTheWatchedFrameWithOtherPictures)
{
    const SeekCase cases[] = {
        {69.2, 68.0, 0, Fog::Off, "segment 4 right after the block scene", nullptr},
        {82.0, 81.0, 0, Fog::Off, "segment 4's tunnel", nullptr},
        {104.42, 103.9, 0, Fog::On, "segment 7 right after the block scene", nullptr},
        {156.0, 155.0, 0, Fog::On, "segment 12 right after the block scene", nullptr},
    };
    TempFolder other;
    ASSERT_TRUE(MakeOtherPicturesFolder(other));
    SetDataFolder(other.path());
    for (const SeekCase& c : cases) ExpectSeekGivesTheWatchedFrame(c);
    SetDataFolder(DefaultDataFolder());
}
