/*
 * Runs the whole show offline at 160 x 120 through OfflineShow with the default data folder and
 * judges whole frames. Frames are compared by mean channel levels, by the largest channel
 * difference between two frames, and by the fraction of pixels that changed. SetUp starts the
 * show. At renders one chosen time and checks GL errors and the frame size. The last test instead
 * steps renderNext forward through increasing times. Save writes a PNG of a frame only when
 * VEXILOR_TEST_OUTPUT names a folder, for inspection by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "platform/gl.h"
#include "platform/png_writer.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h" // DefaultDataFolder

namespace {
constexpr int Width = 160;
constexpr int Height = 120;

struct Mean {
    double r = 0, g = 0, b = 0;
    // Brightest and Darkest are the largest and smallest of the three channel means. A frame near
    // black has Brightest at most 1, and one near white has Darkest near 255.
    double Brightest() const { return std::max({r, g, b}); }
    double Darkest() const { return std::min({r, g, b}); }
};

Mean MeanOf(const std::vector<uint8_t>& pixels)
{
    Mean mean;
    // Pixels are 4 bytes each, RGBA; alpha is skipped, and a trailing partial pixel is ignored.
    const size_t count = pixels.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        mean.r += pixels[i * 4];
        mean.g += pixels[i * 4 + 1];
        mean.b += pixels[i * 4 + 2];
    }
    // An empty frame returns all means as 0 instead of dividing by zero.
    if (count > 0) {
        mean.r /= count;
        mean.g /= count;
        mean.b /= count;
    }
    return mean;
}

// The largest difference of any colour channel between two frames.
int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // 256 is above any real channel difference of 255, so frames of different sizes fail every
    // bound.
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Index i % 4 == 3 is the alpha byte, which is skipped.
        if (i % 4 == 3) continue;
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

// The pixels that differ by more than a little, as a fraction of the frame.
double ChangedFraction(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t changed = 0;
    // The loop stops at the shorter buffer. The fraction is still taken over a's pixel count.
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        const int d = std::max({std::abs(int(a[i]) - int(b[i])), std::abs(int(a[i + 1]) - int(b[i + 1])),
                                std::abs(int(a[i + 2]) - int(b[i + 2]))});
        // A pixel counts as changed only when some channel moves by more than 24, so small
        // blending noise is ignored.
        if (d > 24) ++changed;
    }
    return a.empty() ? 0.0 : double(changed) / double(a.size() / 4);
}

void Save(const std::string& name, const std::vector<uint8_t>& pixels)
{
    const char* dir = std::getenv("VEXILOR_TEST_OUTPUT");
    // A frame of the wrong size is not written.
    if (dir && *dir && pixels.size() == size_t(Width) * Height * 4)
        WritePng(std::string(dir) + "/" + name + ".png", Width, Height, pixels.data());
}

class WholeShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolder(DefaultDataFolder());
        std::string error;
        // A fatal failure in SetUp skips the test body, so no test renders from a show that failed
        // to start.
        ASSERT_TRUE(show.start({Width, Height}, &error)) << error;
    }

    std::vector<uint8_t> At(double t)
    {
        auto pixels = show.renderAt(t);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "at " << t;
        EXPECT_EQ(pixels.size(), size_t(Width) * Height * 4);
        return pixels;
    }

    OfflineShow show;
};
}

TEST_F(WholeShow, WhatAViewerSeesAtKeyMoments)
{
    struct Case {
        double t;
        // For example 0..1 on Brightest means near black, and minDarkest 240 means every channel
        // is near white.
        double minBrightest, maxBrightest; // bounds on the brightest channel's mean
        double minDarkest;                 // bound on the darkest channel's mean
        const char* what;
    };
    const Case cases[] = {
        {29.41, 0, 1, 0, "black after 29.4 s"},
        {30.7, 0, 1, 0, "still black at the end of segment 1"},
        {84.49, 0, 255, 240, "segment 5 opens in white"},
        {85.3, 0, 200, 0, "the veil has gone at 85.3 s"},
        {120.957, 0, 255, 252, "full white at 120.957 s"},
        {195.5, 0, 1, 0, "black at 195.5 s"},
    };
    for (const Case& c : cases) {
        const auto pixels = At(c.t);
        const Mean mean = MeanOf(pixels);
        Save("key_" + std::to_string(c.t), pixels);
        EXPECT_GE(mean.Brightest(), c.minBrightest) << c.what;
        EXPECT_LE(mean.Brightest(), c.maxBrightest) << c.what;
        EXPECT_GE(mean.Darkest(), c.minDarkest) << c.what;
    }
}

TEST_F(WholeShow, NoneOfTheFivePicturesFrom133_49)
{
    // Blacking out images 10 to 14 changes nothing from 133.49 s on; at 132 s it
    // hides image 14. The stream reaches 133.49 s one sample after 5 886 909:
    // that sample's byte position times 5.668934e-06 is still 133.48999.
    const double stepsEnd = 133.4901;
    // The NEAREST min filter is needed here. The default min filter samples mipmaps, and a texture
    // without them is incomplete in GL.
    const uint8_t texel[4] = {0, 0, 0, 255};
    GLuint black = 0;
    glGenTextures(1, &black);
    glBindTexture(GL_TEXTURE_2D, black);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    unsigned saved[5];
    // Slots 9..13 hold images 10 to 14. They are restored after each hidden render, so the next
    // time and later tests see the real pictures.
    for (int i = 0; i < 5; ++i) saved[i] = textureTable.images[9 + i];
    for (double t : {stepsEnd, 132.0}) {
        const auto shown = At(t);
        for (int i = 0; i < 5; ++i) textureTable.images[9 + i] = black;
        const auto hidden = At(t);
        for (int i = 0; i < 5; ++i) textureTable.images[9 + i] = saved[i];
        Save("shown_" + std::to_string(t), shown);
        Save("hidden_" + std::to_string(t), hidden);
        // At stepsEnd the frames with and without the pictures may differ by at most 2 per
        // channel. At 132 s more than 1% of pixels must change.
        if (t == stepsEnd)
            EXPECT_LE(LargestDifference(shown, hidden), 2) << "a picture is drawn at " << t;
        else
            EXPECT_GT(ChangedFraction(shown, hidden), 0.01) << "image 14 is missing at " << t;
    }
    glDeleteTextures(1, &black);
}

TEST_F(WholeShow, RunsFromStartToEndAtOneFramePerSecond)
{
    std::vector<double> times;
    // Frames are rendered at every whole second from 0 to 195, then at 195.5, in increasing order
    // for renderNext. The last frame must be black.
    for (int second = 0; second <= 195; ++second) times.push_back(second);
    times.push_back(195.5);
    std::vector<uint8_t> last;
    for (double t : times) {
        last = show.renderNext(t);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "at " << t;
        ASSERT_EQ(last.size(), size_t(Width) * Height * 4) << "at " << t;
    }
    EXPECT_LE(MeanOf(last).Brightest(), 1.0);
}
