/*
 * Checks the noise and pattern generators of the shared TexgenTest fixture against pinned numbers:
 * each test sets the global noiseSeed or fills a layer, calls one generator and reads back pixels
 * or hashes. Where a test compares pixels with NoiseHash, it first sets noiseSeed to the seed the
 * generator was given, so the hash replays the values the generator drew.
 */
#include <vector>

#include "support/pixel_faults.h"
#include "support/texgen_fixture.h"

using NoiseTest = TexgenTest;

TEST_F(NoiseTest, HashWithSeedZeroGivesKnownValues)
{
    noiseSeed = 0;
    // The low bytes are these hashes masked with 255; for the negative -64535 the mask keeps the
    // two's-complement low byte, 233.
    const int32_t expected[] = {111361, 106546, 61368, -64535};
    const int lowBytes[] = {1, 50, 184, 233};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(NoiseHash(n), expected[n]) << n;
        EXPECT_EQ(NoiseHash(n) & 255, lowBytes[n]) << n;
    }
}

TEST_F(NoiseTest, CubicOctaveLatticeValuesSurviveInterpolation)
{
    noiseSeed = SeedFromBytes(129, 251, 134, 61);
    const int lowBytes[] = {80, 212, 216, 176};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(NoiseHash(n) & 255, lowBytes[n]);

    std::vector<float> buffer(LayerPixels);
    CubicNoiseOctave(buffer.data(), 128, 255.0f);
    // Each lattice value is the low hash byte times 255/256, as in 80 * 255 / 256 = 79.6875.
    // Hashes 1, 2 and 3 land 128 columns over, 128 rows down and both, so lattice points here are
    // 128 pixels apart.
    EXPECT_EQ(buffer[0], 79.6875f);
    EXPECT_EQ(buffer[128], 211.171875f);
    EXPECT_EQ(buffer[128 * LayerSize], 215.15625f);
    EXPECT_EQ(buffer[128 * LayerSize + 128], 175.3125f);
    // Between lattice points the curve moves away from both neighbours' values.
    EXPECT_NE(buffer[64], buffer[0]);
    EXPECT_NE(buffer[64 * LayerSize + 64], buffer[0]);
}

TEST_F(NoiseTest, CubicNoiseWithStepZeroChangesNothing)
{
    FillPattern(0);
    std::vector<uint32_t> before(Layer(0), Layer(0) + LayerPixels);
    noiseSeed = 77;
    // The unchanged noiseSeed shows that a zero step returns before it takes up the seed 12345, as
    // well as before any write.
    CubicNoise(0, 2, 0, 12345);
    EXPECT_EQ(noiseSeed, 77u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Layer(0)));
}

TEST_F(NoiseTest, CellsCountAndScaleExtremes)
{
    Fill(1, Rgb(1, 2, 3));
    // With no cells, channel 1 becomes 255 on every pixel. With five cells but a zero scale,
    // channel 0 becomes 0. In both cases the other channels keep their values.
    Cells(1, 1, 0, 82, 99);
    EXPECT_TRUE(AllEqual(1, Rgb(1, 255, 3)));
    Cells(1, 0, 5, 0, 99);
    EXPECT_TRUE(AllEqual(1, Rgb(0, 255, 3)));
}

TEST_F(NoiseTest, CellsAreDarkAtTheirCentres)
{
    Cells(0, 0, 3, 82, 7);
    noiseSeed = 7;
    for (int m = 0; m < 3; ++m) {
        // Hash 2m gives a centre's column and hash 2m+1 gives its row, each as a low byte in 0 to
        // 255.
        const int cx = NoiseHash(2 * m) & 255, cy = NoiseHash(2 * m + 1) & 255;
        EXPECT_EQ(GetChannel(At(0, cy, cx), 0), 0u);
    }
}

TEST_F(NoiseTest, FractalNoiseStaysWithinItsSum)
{
    Fill(0, Rgb(9, 9, 9));
    FractalNoise(0, 1, SeedFromBytes(165, 75, 51, 146));
    uint32_t high = 0;
    PixelFaults others("unchanged in red and blue (9)");
    for (int i = 0; i < LayerPixels; ++i) {
        const uint32_t p = Layer(0)[i];
        high = std::max(high, GetChannel(p, 1));
        // Masking with 0xFF00FF keeps red and blue, so only green may change; each failure is
        // logged with its column, row and channels.
        others.check((p & 0xFF00FFu) == Rgb(9, 0, 9), i % LayerSize, i / LayerSize,
                     {int(GetChannel(p, 0)), int(GetChannel(p, 1)), int(GetChannel(p, 2))});
    }
    EXPECT_TRUE(others.none());
    EXPECT_LE(high, 247u);
    EXPECT_GT(high, 100u);
}

TEST_F(NoiseTest, PlasmaWithoutFrequencyIsFlat)
{
    Plasma(2, 2, 0, 0, 30, 40);
    EXPECT_TRUE(AllEqual(2, Rgb(0, 0, 127)));
    Plasma(2, 0, 1, 0, 0, 0);
    EXPECT_EQ(GetChannel(At(2, 5, 64), 0), 189u); // 127 + 63 * sin(quarter turn)
}

TEST_F(NoiseTest, RadialSpotModes)
{
    FillPattern(3);
    std::vector<uint32_t> before(Layer(3), Layer(3) + LayerPixels);
    RadialSpot(3, 2, 0, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Layer(3)));

    RadialSpot(3, 0, 0, 0);
    EXPECT_EQ(At(3, 128, 128), Rgb(255, 255, 255));
    EXPECT_EQ(At(3, 0, 0), 0u);
    // Fifty columns right of the centre reads 155, a fall of 2 per pixel: 255 - 2 * 50.
    EXPECT_EQ(At(3, 128, 178), Rgb(155, 155, 155));

    Fill(3, Rgb(0, 7, 0));
    RadialSpot(3, 1, 2, 233);
    EXPECT_EQ(At(3, 128, 128), Rgb(0, 7, 255));
    EXPECT_EQ(At(3, 128, 178), Rgb(0, 7, 83)); // 255 - 2 * 1.71015625 * 50
}

TEST_F(NoiseTest, BitmapSetsOneBitPerPixel)
{
    // 8192 bytes hold 65536 bits, one per pixel. A byte of 0x01 sets only the first pixel of each
    // group of eight, and that pixel takes the second colour.
    std::vector<uint8_t> data(8192, 0x01);
    Bitmap(0, Rgb(1, 2, 3), Rgb(4, 5, 6), data.data());
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(At(0, 9, column), column % 8 == 0 ? Rgb(4, 5, 6) : Rgb(1, 2, 3)) << column;
}
