#include <gtest/gtest.h>

#include "base/picture_fit.h"

namespace {
void ExpectRect(const PictureRect& got, const PictureRect& want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}
}

// The windowed show's size: the largest exact 4:3 inside the client area.
TEST(PictureFit, LargestExactAspectInsideAnArea)
{
    const struct {
        int width, height;
        PictureRect want;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},  {640, 400, {0, 0, 532, 399}},     {1000, 500, {0, 0, 664, 498}},
        {1600, 600, {0, 0, 800, 600}}, {1920, 1080, {0, 0, 1440, 1080}}, {1024, 768, {0, 0, 1024, 768}},
        {3, 2, {0, 0, 0, 0}},          {0, 600, {0, 0, 0, 0}},           {-4, 3, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ExpectRect(FitAspect(c.width, c.height, 4, 3), c.want);
    }
}

// In a window: the same, but never more than the offline products' 8192 a
// side; a larger window shows that picture scaled.
TEST(PictureFit, WindowPictureStopsAtTheLargestSide)
{
    const struct {
        int width, height;
        PictureRect want;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},       {16000, 12000, {0, 0, 8192, 6144}},
        {9000, 6000, {0, 0, 8000, 6000}},   {20000, 5000, {0, 0, 6664, 4998}},
        {8192, 8192, {0, 0, 8192, 6144}},   {8196, 6147, {0, 0, 8192, 6144}},
        {30000, 30000, {0, 0, 8192, 6144}}, {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ExpectRect(WindowPictureSize(c.width, c.height), c.want);
    }
}

// Full screen scales the picture to the screen with bars; a window puts it on
// one pixel for one pixel, centred, and only scales down a picture too large.
TEST(PictureFit, ScaledOrOnePixelForOneCentred)
{
    const struct {
        int width, height, pictureWidth, pictureHeight;
        PictureRect scaled, placed;
    } cases[] = {
        {1000, 500, 664, 498, {166, 0, 667, 500}, {168, 1, 664, 498}},
        {1280, 1024, 640, 480, {0, 32, 1280, 960}, {320, 272, 640, 480}},
        {1920, 1080, 1440, 1080, {240, 0, 1440, 1080}, {240, 0, 1440, 1080}},
        {800, 600, 800, 600, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {400, 300, 800, 600, {0, 0, 400, 300}, {0, 0, 400, 300}},
        {0, 0, 800, 600, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight) + " in " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        ExpectRect(FitCentred(c.width, c.height, c.pictureWidth, c.pictureHeight), c.scaled);
        ExpectRect(PlaceCentred(c.width, c.height, c.pictureWidth, c.pictureHeight), c.placed);
    }
}
