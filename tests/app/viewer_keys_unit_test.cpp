#include <gtest/gtest.h>

#include "app/viewer_keys.h"
#include "support/pixel_faults.h"

TEST(ViewerKeyRules, SeeksStayInsideTheShow)
{
    const struct {
        double now, delta, target;
    } cases[] = {
        {10.0, 5.0, 15.0},    {10.0, -5.0, 5.0},   {3.0, -5.0, 0.0},     {0.0, -30.0, 0.0},
        {190.0, 5.0, 195.0},  {192.0, 5.0, 195.5}, {195.5, 30.0, 195.5}, {170.0, 30.0, 195.5},
        {100.0, -30.0, 70.0}, {12.5, 10.0, 22.5},  {0.0, 0.0, 0.0},      {2.0, -2.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(SeekTarget(c.now, c.delta), c.target) << c.now << " " << c.delta;
}

TEST(ViewerKeyRules, InfoLineAndPictureNames)
{
    EXPECT_EQ(InfoLine(96.04f, 6, 49.6, false), "96.04 s  seg 6  50 fps");
    EXPECT_EQ(InfoLine(0.0f, 1, 0.0, true), "0.00 s  seg 1  0 fps  paused");
    EXPECT_EQ(InfoLine(195.5f, 13, 50.0, false), "195.50 s  seg 13  50 fps");
    EXPECT_EQ(PictureName(96.04f, 1), "vexilor-96.040.png");
    EXPECT_EQ(PictureName(0.0f, 1), "vexilor-0.000.png");
    EXPECT_EQ(PictureName(96.04f, 2), "vexilor-96.040-2.png");
}

TEST(ViewerKeyRules, InfoPictureIsLightTextOnADarkBand)
{
    const std::string text = InfoLine(123.45f, 9, 50.0, true);
    const InfoPicture picture = DrawInfoLine(text);
    ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width) * picture.height * 4);
    EXPECT_EQ(picture.height, 11);
    EXPECT_EQ(picture.width, static_cast<int>(text.size()) * 6 - 1 + 4);
    int lit = 0;
    int columnsWithInk = 0;
    PixelFaults opaque("opaque"), twoColours("white or black"), darkEdge("dark on the band's two-pixel edge");
    for (int x = 0; x < picture.width; ++x) {
        bool ink = false;
        for (int y = 0; y < picture.height; ++y) {
            const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            const std::initializer_list<int> got = {p[0], p[1], p[2], p[3]};
            opaque.check(p[3] == 255, x, y, got);
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            twoColours.check(white || (p[0] == 0 && p[1] == 0 && p[2] == 0), x, y, got);
            if (white) ++lit, ink = true;
            const bool edge = x < 2 || y < 2 || x >= picture.width - 2 || y >= picture.height - 2;
            darkEdge.check(!(edge && white), x, y, got);
        }
        columnsWithInk += ink;
    }
    EXPECT_TRUE(opaque.none());
    EXPECT_TRUE(twoColours.none());
    EXPECT_TRUE(darkEdge.none());
    // Every character but the spaces leaves ink: the letters of "seg", "fps" and "paused" exist.
    int characters = 0;
    for (char c : text) characters += c != ' ';
    EXPECT_GE(columnsWithInk, characters * 2);
    EXPECT_GT(lit, characters * 6);
}

TEST(ViewerKeyRules, FrameRateCountsFramesOverASecond)
{
    FrameRate rate;
    EXPECT_EQ(rate.perSecond(), 0.0);
    for (uint32_t ms = 5000; ms <= 6000; ms += 20) rate.frame(ms);
    EXPECT_NEAR(rate.perSecond(), 50.0, 0.01);
    for (uint32_t ms = 6040; ms <= 7040; ms += 40) rate.frame(ms);
    EXPECT_NEAR(rate.perSecond(), 25.0, 0.01);
    rate.restart();
    EXPECT_EQ(rate.perSecond(), 0.0);
    // The millisecond counter wrapping does not upset it.
    for (uint32_t ms = 0xFFFFFF00u, n = 0; n <= 50; ms += 20, ++n) rate.frame(ms);
    EXPECT_NEAR(rate.perSecond(), 50.0, 0.01);
}
