/*
 * Pins the results of the texgen channel and colour operations with worked values: ApplyTo fills
 * layer 0 with one colour, runs an operation and reads back pixel (0, 0). Other layers serve as
 * sources, masks or blend partners.
 */
#include <cstdlib>
#include <vector>

#include "support/pixel_faults.h"
#include "support/texgen_fixture.h"

using ChannelTest = TexgenTest;
using ColourTest = TexgenTest;

namespace {

// Runs op on a one-pixel-valued layer 0 and returns pixel (0, 0).
template <typename Op>
uint32_t ApplyTo(uint32_t pixel, Op op)
{
    std::fill(Layer(0), Layer(0) + LayerPixels, pixel);
    op();
    return Layer(0)[0];
}

}

TEST_F(ChannelTest, ShadeTableRows)
{
    // Row 0 maps every value to 0, rows 127 and 128 leave it as is, and row 255 maps it to 255.
    for (int j = 0; j < 256; ++j) {
        ASSERT_EQ(ShadeTable[0][j], 0);
        ASSERT_EQ(ShadeTable[127][j], j);
        ASSERT_EQ(ShadeTable[128][j], j);
        ASSERT_EQ(ShadeTable[255][j], 255);
    }
    EXPECT_EQ(ShadeTable[64][255], 128);
    EXPECT_EQ(ShadeTable[148][1], 40);
    EXPECT_EQ(ShadeTable[192][0], 128);
}

TEST_F(ChannelTest, SwapTwiceRestoresBothLayers)
{
    FillPattern(0);
    Fill(1, Rgb(1, 2, 3));
    const std::vector<uint32_t> before(Layer(0), Layer(0) + LayerPixels);
    // Channel 0 of layer 0 trades places with channel 2 of layer 1, so layer 0 gets 3, and a
    // second call undoes both layers.
    SwapChannels(0, 0, 1, 2);
    EXPECT_EQ(GetChannel(At(1, 5, 5), 2), GetChannel(before[5 * LayerSize + 5], 0));
    EXPECT_EQ(GetChannel(At(0, 5, 5), 0), 3u);
    SwapChannels(0, 0, 1, 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Layer(0)));
    EXPECT_TRUE(AllEqual(1, Rgb(1, 2, 3)));

    EXPECT_EQ(ApplyTo(Rgb(1, 2, 3), [] { SwapChannels(0, 0, 0, 2); }), Rgb(3, 2, 1));
    EXPECT_EQ(ApplyTo(Rgb(1, 2, 3), [] { SwapChannels(0, 1, 0, 1); }), Rgb(1, 2, 3));
}

TEST_F(ChannelTest, GreyAndCopy)
{
    EXPECT_EQ(ApplyTo(Rgb(0x12, 0x34, 0x56), [] { GreyFromChannel(0, 1); }), Rgb(0x34, 0x34, 0x34));
    Fill(2, Rgb(7, 8, 9));
    // Channel 1 of layer 0 takes channel 2 of layer 2; the source layer stays as it was.
    EXPECT_EQ(ApplyTo(Rgb(1, 2, 3), [] { CopyChannel(0, 1, 2, 2); }), Rgb(1, 9, 3));
    EXPECT_TRUE(AllEqual(2, Rgb(7, 8, 9)));
}

TEST_F(ChannelTest, RemapsPerValue)
{
    struct Case {
        uint32_t in;
        int frequency;
        uint32_t out;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{128, 1, 253}, Case{255, 1, 0}, Case{200, 0, 0}})
        EXPECT_EQ(ApplyTo(Rgb(c.in, 5, 6), [&] { CosineRemap(0, 0, c.frequency); }), Rgb(c.out, 5, 6)) << c.in;

    // LinearRemap sends input 0 to the first value and 255 toward the second: 200 to 100 reaches
    // 100, but 10 to 20 stops at 19.
    EXPECT_EQ(ApplyTo(Rgb(1, 37, 2), [] { LinearRemap(0, 1, 100, 100); }), Rgb(1, 100, 2));
    EXPECT_EQ(ApplyTo(Rgb(1, 0, 2), [] { LinearRemap(0, 1, 200, 100); }), Rgb(1, 200, 2));
    EXPECT_EQ(ApplyTo(Rgb(1, 255, 2), [] { LinearRemap(0, 1, 200, 100); }), Rgb(1, 100, 2));
    EXPECT_EQ(ApplyTo(Rgb(1, 255, 2), [] { LinearRemap(0, 1, 10, 20); }), Rgb(1, 19, 2));

    EXPECT_EQ(ApplyTo(Rgb(0, 9, 9), [] { GradientMap(0, 0, 0, 234, 0, 191, 0, 99); }), 0u);
    EXPECT_EQ(ApplyTo(Rgb(255, 9, 9), [] { GradientMap(0, 0, 0, 234, 0, 191, 0, 99); }), Rgb(233, 190, 98));
    // Each output channel has a start and an end: at 128, red 200 to 0 gives 100, green 0 to 100
    // gives 50, and blue 50 to 50 stays 50.
    EXPECT_EQ(ApplyTo(Rgb(9, 9, 128), [] { GradientMap(0, 2, 200, 0, 0, 100, 50, 50); }), Rgb(100, 50, 50));
}

TEST_F(ColourTest, LayerBlends)
{
    Fill(1, Rgb(200, 100, 0));
    EXPECT_EQ(ApplyTo(Rgb(10, 20, 30), [] { Crossfade(0, 1, 0); }), Rgb(200, 100, 0));
    EXPECT_EQ(ApplyTo(Rgb(10, 20, 30), [] { Crossfade(0, 1, 255); }), Rgb(10, 20, 30));
    // Weight 0 yields layer 1 and 255 yields layer 0; at 128 even the shared green of 100 comes
    // out as 99.
    EXPECT_EQ(ApplyTo(Rgb(0, 100, 255), [] { Crossfade(0, 1, 128); }), Rgb(99, 99, 128));

    Fill(1, 0u);
    EXPECT_EQ(ApplyTo(Rgb(10, 20, 30), [] { Multiply(0, 1); }), 0u);
    Fill(1, Rgb(255, 255, 255));
    // Against white, 255 becomes 254, 128 becomes 127 and 1 becomes 0.
    EXPECT_EQ(ApplyTo(Rgb(255, 1, 128), [] { Multiply(0, 1); }), Rgb(254, 0, 127));

    Fill(1, Rgb(200, 5, 0));
    EXPECT_EQ(ApplyTo(Rgb(100, 5, 7), [] { AddSaturate(0, 1); }), Rgb(255, 10, 7));
    EXPECT_EQ(ApplyTo(Rgb(100, 5, 7), [] { Lighten(0, 1); }), Rgb(200, 5, 7));
}

TEST_F(ColourTest, ContrastBrightnessShadeAndInvert)
{
    EXPECT_EQ(ApplyTo(Rgb(0, 1, 255), [] { Contrast(0, 32); }), Rgb(1, 1, 255));
    EXPECT_EQ(ApplyTo(Rgb(0, 77, 255), [] { Contrast(0, 0); }), Rgb(128, 128, 128));
    EXPECT_EQ(ApplyTo(Rgb(100, 140, 10), [] { Contrast(0, 79); }), Rgb(59, 157, 1));

    EXPECT_EQ(ApplyTo(Rgb(3, 130, 250), [] { Brightness(0, 127); }), Rgb(3, 130, 250));
    EXPECT_EQ(ApplyTo(Rgb(3, 130, 250), [] { Brightness(0, 128); }), Rgb(3, 130, 250));
    EXPECT_EQ(ApplyTo(Rgb(0, 255, 0), [] { Brightness(0, 192); }), Rgb(128, 255, 128));

    Fill(2, Rgb(128, 0, 255));
    // The chosen channel of layer 2 picks the shade row: 128 leaves the colour, 0 makes black and
    // 255 makes white, as the ShadeTable rows do.
    EXPECT_EQ(ApplyTo(Rgb(3, 130, 250), [] { ShadeByMap(0, 2, 0); }), Rgb(3, 130, 250));
    EXPECT_EQ(ApplyTo(Rgb(3, 130, 250), [] { ShadeByMap(0, 2, 1); }), 0u);
    EXPECT_EQ(ApplyTo(Rgb(3, 130, 250), [] { ShadeByMap(0, 2, 2); }), Rgb(255, 255, 255));

    EXPECT_EQ(ApplyTo(Rgb(3, 130, 250), [] { InvertBlue(0); }), Rgb(3, 130, 5));
    EXPECT_EQ(ApplyTo(Rgb(3, 130, 250),
                      [] {
                          InvertBlue(0);
                          InvertBlue(0);
                      }),
              Rgb(3, 130, 250));
}

TEST_F(ColourTest, HueSaturation)
{
    struct Case {
        uint32_t in;
        int hue, desaturation;
        uint32_t out;
    };
    // Asking for no change still moves red 10 to 9; hue 85 turns red to green; full desaturation
    // gives grey at 200; greys and black ignore hue.
    const Case cases[] = {
        {Rgb(10, 20, 30), 0, 0, Rgb(9, 20, 30)},
        {Rgb(255, 0, 0), 85, 0, Rgb(1, 255, 0)},
        {Rgb(200, 100, 50), 0, 255, Rgb(200, 200, 200)},
        {Rgb(90, 90, 90), 40, 0, Rgb(90, 90, 90)},
        {0u, 40, 0, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyTo(c.in, [&] { HueSaturation(0, c.hue, c.desaturation); }), c.out) << std::hex << c.in;

    // Every colour comes back within one step per channel with no change asked.
    FillPattern(0);
    const std::vector<uint32_t> before(Layer(0), Layer(0) + LayerPixels);
    HueSaturation(0, 0, 0);
    // One report for all pixels instead of a failure per pixel.
    PixelFaults kept("within one step of their colour in every channel");
    for (int i = 0; i < LayerPixels; ++i) {
        const uint32_t was = before[i], is = Layer(0)[i];
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(int(GetChannel(was, c)) - int(GetChannel(is, c))) <= 1;
        kept.check(near, i % LayerSize, i / LayerSize,
                   {int(GetChannel(is, 0)), int(GetChannel(is, 1)), int(GetChannel(is, 2))},
                   {int(GetChannel(was, 0)), int(GetChannel(was, 1)), int(GetChannel(was, 2))});
    }
    EXPECT_TRUE(kept.none());
}

TEST_F(ColourTest, MaskBlend)
{
    Fill(1, 0u);
    Fill(2, Rgb(255, 0, 0));
    // Channel 0 of layer 2 is the mask: 255 keeps layer 0, 0 takes layer 1, and 128 lands between,
    // so (0, 100, 255) against white gives (126, 176, 255).
    EXPECT_EQ(ApplyTo(Rgb(255, 9, 100), [] { MaskBlend(0, 1, 2, 0); }), Rgb(255, 9, 100));
    EXPECT_EQ(ApplyTo(Rgb(255, 9, 100), [] { MaskBlend(0, 1, 2, 1); }), 0u);
    Fill(1, Rgb(255, 255, 255));
    Fill(2, Rgb(128, 0, 0));
    EXPECT_EQ(ApplyTo(Rgb(0, 100, 255), [] { MaskBlend(0, 1, 2, 0); }), Rgb(126, 176, 255));
}
