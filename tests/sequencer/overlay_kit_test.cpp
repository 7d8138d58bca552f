/*
 * Tests the 2D overlay helpers in a 320 x 240 GL context: each case fills texture-table slots,
 * opens the 2D stage with Begin2D, draws, closes it with End2D, then reads pixels back. A 4 x 2
 * grid texture with a distinct colour per cell lets one read pixel tell which texel landed there,
 * so placement, stretching and scrolling are checked by colour alone. Blend cases compare against
 * worked grey levels. The last case checks which GL state Begin2D sets and that End2D restores
 * both matrices but not the blend function or enables.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gl.h"
#include "sequencer/overlay_kit.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"

namespace {
// Cell i is texel i of the upload, so a cell number in ExpectGridCell is an index here; the first
// four land at t = 0 because OpenGL takes the first uploaded row as the bottom.
const uint8_t Colours[8][3] = {
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0}, // bottom row (t = 0), left to right
    {255, 0, 255}, {0, 255, 255}, {255, 255, 255}, {128, 0, 0},   // top row (t near 1)
};

// A 4 x 2 texture, nearest filtering, repeating: one colour per column and row.
unsigned GridTexture()
{
    // Eight texels of four bytes each, in RGBA order.
    uint8_t texels[8 * 4];
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 3; ++c) texels[i * 4 + c] = Colours[i][c];
        // Opaque alpha, so the alpha blend Begin2D sets passes each colour through unchanged.
        texels[i * 4 + 3] = 255;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Nearest filtering gives every pixel exactly one cell's colour, with no blending across
    // borders.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

// The default tolerance of 3 levels absorbs rounding in blending and conversion.
void ExpectColour(const Rgba& p, int r, int g, int b, const char* where, int tolerance = 3)
{
    EXPECT_NEAR(p.r, r, tolerance) << where;
    EXPECT_NEAR(p.g, g, tolerance) << where;
    EXPECT_NEAR(p.b, b, tolerance) << where;
}

void ExpectGridCell(const Rgba& p, int cell, const char* where)
{
    ExpectColour(p, Colours[cell][0], Colours[cell][1], Colours[cell][2], where);
}

void ClearTo(float grey)
{
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

class OverlayKit : public GlFixture {
protected:
    // Half the 640 x 480 size: the virtual screen must still fill the window.
    void SetUp() override { StartContext(320, 240); }
};
}

TEST_F(OverlayKit, ImageFillsTheVirtualScreenTopDown)
{
    // Slot 4 is drawn as image 5 below: the image number is one above the table index.
    textureTable.images[4] = GridTexture();
    ClearTo(0.0f);
    Begin2D();
    DrawImage(5, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    End2D();
    const auto pixels = Capture();
    for (int column = 0; column < 4; ++column) {
        // Column centres fall at 40, 120, 200 and 280; y 60 and 180 are the middles of the top and
        // bottom halves of the top-down capture.
        const int x = column * 80 + 40;
        ExpectGridCell(PixelAt(pixels, width, x, 60), 4 + column, "top row");
        ExpectGridCell(PixelAt(pixels, width, x, 180), column, "bottom row");
    }
}

TEST_F(OverlayKit, OffsetAndStretchMoveTheQuadInVirtualUnits)
{
    textureTable.images[4] = GridTexture();
    ClearTo(0.0f);
    Begin2D();
    // 160 virtual units are 80 pixels here: the left quarter stays clear.
    DrawImage(5, 160.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    End2D();
    // The 640-unit virtual width maps onto 320 pixels, so the 160-unit offset moves the left edge
    // to pixel 80.
    ExpectColour(Pixel(40, 180), 0, 0, 0, "left of the moved image");
    ExpectGridCell(Pixel(120, 180), 0, "first column moved right");

    // Widened by 320 on each side: the screen shows the middle half, columns 1 and 2.
    Begin2D();
    DrawImageStretched(5, 0.0f, 0.0f, 320.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    End2D();
    // Pixel 20 is virtual 40, which is 360 of the 1280-unit wide image, inside column 1 (320 to
    // 640); pixel 300 is virtual 600, image 920, inside column 2.
    ExpectGridCell(Pixel(20, 180), 1, "left half");
    ExpectGridCell(Pixel(300, 180), 2, "right half");

    // Zoomed about the centre by a quarter of the height: the row border stays mid-screen.
    Begin2D();
    DrawImageStretched(5, 0.0f, 0.0f, 0.0f, 240.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    End2D();
    // The image is 960 units tall, centred, so the row border stays at pixel 120; rows 110 and 130
    // sit just either side of it.
    ExpectGridCell(Pixel(40, 110), 4, "zoomed top row");
    ExpectGridCell(Pixel(40, 130), 0, "zoomed bottom row");
}

TEST_F(OverlayKit, ScrollSlidesTenImageHeightsPerSecond)
{
    // DrawScrollOverlay takes no image number and reads slot 8 itself.
    textureTable.images[8] = GridTexture();
    struct Case {
        float tickTime;
        int topCell;
    };
    // Half an image height after 0.05 s, a whole one after 0.1 s.
    const Case cases[] = {{0.0f, 4}, {0.05f, 0}, {0.1f, 4}, {2.55f, 0}};
    // At ten heights a second, 0.05 s shifts half a height, putting the bottom row on top; 0.1 s
    // shifts a whole height, back to the start; 2.55 s is 25.5 heights, again half.
    for (const Case& c : cases) {
        demoClock.tickTime = c.tickTime;
        ClearTo(0.0f);
        Begin2D();
        DrawScrollOverlay(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        End2D();
        const auto pixels = Capture();
        ExpectGridCell(PixelAt(pixels, width, 40, 60), c.topCell, "top half");
        ExpectGridCell(PixelAt(pixels, width, 40, 180), c.topCell == 4 ? 0 : 4, "bottom half");
    }
}

TEST_F(OverlayKit, WhiteVeilAlphaIsClampedAndLeavesTheAlphaBlend)
{
    struct Case {
        float alpha;
        int expected;
    };
    // Alphas below 0 and above 1 clamp to 0 and 1; 0.5 of 255 is 127.5, expected as 128.
    const Case cases[] = {{-0.5f, 0}, {0.0f, 0}, {0.5f, 128}, {1.0f, 255}, {1.7f, 255}};
    for (const Case& c : cases) {
        ClearTo(0.0f);
        Begin2D();
        // The screen blend is set first, so the checks below show the veil installs the alpha
        // blend itself.
        UseScreenBlend();
        DrawWhiteVeil(c.alpha);
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        End2D();
        ExpectColour(Pixel(160, 120), c.expected, c.expected, c.expected, "veil", 2);
    }
}

TEST_F(OverlayKit, ScreenBlendIgnoresAlphaAndKeepsBlackTransparent)
{
    textureTable.images[0] = SolidTexture(0, 0, 0);
    textureTable.images[1] = SolidTexture(128, 128, 128);
    textureTable.generated[8] = SolidTexture(255, 255, 255);
    // Both alphas must give the same picture, since the screen blend ignores alpha.
    for (float alpha : {0.0f, 1.0f}) {
        ClearTo(0.5f);
        Begin2D();
        UseScreenBlend();
        DrawImage(1, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, alpha);
        End2D();
        // Screening black adds nothing, so the grey clear of 128 stays.
        ExpectColour(Pixel(160, 120), 128, 128, 128, "black over grey", 2);

        Begin2D();
        UseScreenBlend();
        DrawImage(2, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, alpha);
        End2D();
        // 0.5 + 0.5 x (1 - 0.5)
        ExpectColour(Pixel(160, 120), 191, 191, 191, "grey screened over grey", 3);
    }
    // The tint layer is generated texture 9, scaled by its colour.
    ClearTo(0.0f);
    Begin2D();
    UseScreenBlend();
    DrawTintLayer(1.0f, 0.2f, 0.0f, 0.0f);
    End2D();
    // The white tint texture scaled by 0.2 gives 0.2 x 255 = 51 in the green channel.
    ExpectColour(Pixel(160, 120), 255, 51, 0, "tint");
}

TEST_F(OverlayKit, Begin2DSetsItsStateAndEnd2DRestoresTheMatrices)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Non-identity matrices, so a restore by End2D is distinguishable from a reset.
    gluPerspective(100.0, 4.0 / 3.0, 0.2, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    GLfloat projectionBefore[16], modelviewBefore[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewBefore);

    Begin2D();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint mode = 0, source = 0, destination = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    // Changing the blend before End2D lets the checks below show End2D leaves it as set.
    UseScreenBlend();
    End2D();

    GLfloat projectionAfter[16], modelviewAfter[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projectionAfter[i], projectionBefore[i]);
        EXPECT_EQ(modelviewAfter[i], modelviewBefore[i]);
    }
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(source, GL_ONE); // the blend function stays as the segment left it
    // Depth testing was on before Begin2D and must still be off: End2D restores matrices, not
    // enables.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}
