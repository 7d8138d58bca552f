/*
 * Checks the samplers and layer filters of the TexgenTest fixture on flat, patterned and hand-set
 * layers, where coordinates wrap at the layer size of 256. Snapshot copies a layer and Same
 * compares the layer with that copy later, so a test can prove a filter left a layer untouched.
 */
#include <vector>

#include "support/texgen_fixture.h"

using FilterTest = TexgenTest;

namespace {

std::vector<uint32_t> Snapshot(int layer)
{
    return std::vector<uint32_t>(Layer(layer), Layer(layer) + LayerPixels);
}
bool Same(int layer, const std::vector<uint32_t>& pixels)
{
    return std::equal(pixels.begin(), pixels.end(), Layer(layer));
}

}

TEST_F(FilterTest, ExactSamplerPositions)
{
    FillPattern(0);
    EXPECT_EQ(SampleExact(Layer(0), 17.0f, 33.0f), At(0, 33, 17));
    // Samplers take x then y, while At takes row then column; -1 wraps to column 255 and 257 wraps
    // to row 1.
    EXPECT_EQ(SampleExact(Layer(0), -1.0f, 0.0f), At(0, 0, 255));
    EXPECT_EQ(SampleExact(Layer(0), 3.0f, 257.0f), At(0, 1, 3));

    At(0, 0, 255) = Rgb(10, 0, 255);
    At(0, 0, 0) = Rgb(21, 255, 0);
    // Halfway between column 255 and the wrapped column 0, each channel is averaged and the half
    // is dropped: (10 + 21) / 2 = 15 and (0 + 255) / 2 = 127.
    EXPECT_EQ(SampleExact(Layer(0), 255.5f, 0.0f), Rgb(15, 127, 127));
}

TEST_F(FilterTest, FastSamplerRunsDarkerOnWhite)
{
    Fill(0, Rgb(255, 255, 255));
    // On white the fast sampler gives 253 at a whole position and 252 between pixels, while the
    // exact sampler keeps 255.
    EXPECT_EQ(SampleFast(Layer(0), 5.0f, 9.0f), Rgb(253, 253, 253));
    EXPECT_EQ(SampleFast(Layer(0), 5.5f, 9.0f), Rgb(252, 252, 252));
    EXPECT_EQ(SampleFast(Layer(0), -0.5f, -300.0f), Rgb(252, 252, 252));
    EXPECT_EQ(SampleExact(Layer(0), 5.5f, 9.25f), Rgb(255, 255, 255));

    fastSampling = true;
    EXPECT_EQ(SampleBilinear(Layer(0), 1.0f, 1.0f), Rgb(253, 253, 253));
    // SampleBilinear follows the global fastSampling, which is set back to false so that later
    // tests get the exact sampler.
    fastSampling = false;
    EXPECT_EQ(SampleBilinear(Layer(0), 1.0f, 1.0f), Rgb(255, 255, 255));
}

TEST_F(FilterTest, ScrollMovesWholePixels)
{
    FillPattern(1);
    const auto before = Snapshot(1);
    Scroll(1, 0, 0);
    EXPECT_TRUE(Same(1, before));
    Scroll(1, 1, 0);
    // A scroll of 1 moves each row left, so column 255 now holds the old column 0.
    EXPECT_EQ(At(1, 7, 255), before[7 * LayerSize + 0]);
    EXPECT_EQ(At(1, 7, 3), before[7 * LayerSize + 4]);
    Scroll(1, 255, 2);
    // Scrolls add up. 1 + 255 columns is a full 256 and lands back on column 9, while 2 rows bring
    // the old row 0 to row 254.
    EXPECT_EQ(At(1, 254, 9), before[0 * LayerSize + 9]);
}

TEST_F(FilterTest, DistortionsWithoutAmplitudeKeepTheLayer)
{
    FillPattern(2);
    const auto before = Snapshot(2);
    // With both amplitudes zero neither distortion moves a pixel; the later call with amplitudes 9
    // and 12 does.
    SineWarp(2, 2, 2, 0, 0, 6, 20);
    EXPECT_TRUE(Same(2, before));
    Displace(2, 2, 0, 0, 2, 1, 0);
    EXPECT_TRUE(Same(2, before));
    SineWarp(2, 2, 2, 9, 12, 6, 20);
    EXPECT_FALSE(Same(2, before));
}

TEST_F(FilterTest, TwirlKeepsFlatLayersAndShiftsTheOutside)
{
    Fill(3, Rgb(40, 80, 120));
    Twirl(3, 200);
    EXPECT_TRUE(AllEqual(3, Rgb(40, 80, 120)));

    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) At(3, y, x) = (x + y) % 2 ? Rgb(255, 255, 255) : 0u;
    Twirl(3, 40);
    // 127 is an even mix of black and white board pixels, so these points are no longer read from
    // a single whole pixel.
    EXPECT_EQ(At(3, 2, 2), Rgb(127, 127, 127));
    EXPECT_EQ(At(3, 250, 10), Rgb(127, 127, 127));
}

TEST_F(FilterTest, NeighbourhoodFiltersOnFlatLayers)
{
    Fill(0, Rgb(33, 66, 99));
    SoftBlur(0, 3);
    EXPECT_TRUE(AllEqual(0, Rgb(33, 66, 99)));
    FillPattern(1);
    DirectionalBlur(0, 1, 2, 16);
    EXPECT_TRUE(AllEqual(0, Rgb(33, 66, 99)));
    Emboss(0);
    // Emboss turns a layer with no slope into 128 in every channel.
    EXPECT_TRUE(AllEqual(0, Rgb(128, 128, 128)));
    FillPattern(0);
    OffsetDifference(0, 0);
    EXPECT_TRUE(AllEqual(0, 0u));
}

TEST_F(FilterTest, OffsetDifferenceReadsAlongTheRowMajorIndex)
{
    Fill(0, Rgb(10, 10, 10));
    At(0, 2, 2) = Rgb(50, 5, 10);
    At(0, 255, 254) = Rgb(30, 30, 30);
    // Each pixel's partner lies 2 * 257 = 514 places on in row-major order, two rows down and two
    // columns right. Each channel becomes partner minus pixel, stopping at 0: for (2,2), 10 - 50
    // gives 0 and 10 - 5 gives 5.
    OffsetDifference(0, 2);
    EXPECT_EQ(At(0, 0, 0), Rgb(40, 0, 0)); // partner at index 514
    EXPECT_EQ(At(0, 2, 2), Rgb(0, 5, 0));
    // Index 253 * 256 + 252 = 65020, plus 514, is 65534, which is row 255, column 254; so the
    // result is 30 - 10 = 20.
    EXPECT_EQ(At(0, 253, 252), Rgb(20, 20, 20));
}

TEST_F(FilterTest, SoftBlurWeightsCentreAndNeighbours)
{
    Fill(0, 0u);
    At(0, 0, 0) = Rgb(255, 80, 8);
    SoftBlur(0, 1);
    // One pass keeps half of the centre and gives an eighth to each of the four side neighbours,
    // wrapping across edges: 255 / 8 = 31. The diagonal neighbour gets nothing.
    EXPECT_EQ(At(0, 0, 0), Rgb(127, 40, 4));
    EXPECT_EQ(At(0, 255, 0), Rgb(31, 10, 1));
    EXPECT_EQ(At(0, 0, 255), Rgb(31, 10, 1));
    EXPECT_EQ(At(0, 1, 1), 0u);
}

TEST_F(FilterTest, DirectionalBlurWithOneSampleIsTwoSoftBlurs)
{
    FillPattern(0);
    FillPattern(1);
    FillPattern(2);
    SoftBlur(1, 2);
    // One sample along the map in layer 2 matches two SoftBlur passes on the same pattern; the
    // next call, with zero samples, leaves every pixel 0.
    DirectionalBlur(0, 2, 1, 1);
    EXPECT_TRUE(std::equal(Layer(0), Layer(0) + LayerPixels, Layer(1)));
    DirectionalBlur(0, 2, 1, 0);
    EXPECT_TRUE(AllEqual(0, 0u));
}

TEST_F(FilterTest, DirectionalBlurSmearsAlongTheMapAngle)
{
    Fill(0, 0u);
    At(0, 100, 100) = Rgb(0, 0, 255);
    Fill(1, Rgb(64, 0, 0)); // quarter turn: along the row toward higher columns
    DirectionalBlur(0, 1, 0, 4);
    // Pixels before the bright one along the row gather it; those after it do not.
    EXPECT_GT(At(0, 100, 96) & 255, 0u);
    EXPECT_GT(At(0, 100, 96) & 255, At(0, 100, 104) & 255);
    EXPECT_LT(At(0, 90, 96) & 255, At(0, 100, 96) & 255);
}

TEST_F(FilterTest, EmbossShowsHorizontalSlopes)
{
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) At(0, y, x) = Rgb(uint32_t(x), 0, 255 - uint32_t(x));
    Emboss(0);
    // A rise of 1 per column shows as 128 + 6 in red and 128 - 6 in the falling blue; the flat
    // green stays 128.
    EXPECT_EQ(At(0, 40, 40), Rgb(134, 128, 122));
    EXPECT_EQ(At(0, 40, 0), Rgb(0, 128, 255)); // the wrap from 255 to 0 is a cliff
}
