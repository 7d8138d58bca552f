/*
 * Renders single frames of the show's segments into a 160 x 120 GL context and checks the colour
 * of one pixel per shot. The fixture first gives every image and generated texture slot a solid
 * black texture. Each test then paints only the images it cares about in distinct solid colours,
 * so a pixel's colour shows which image and blend reached it. Draw clears to black, sets the
 * shared demoClock and calls DrawSegmentFor inside a pushed matrix. Play runs a list of shots in
 * order with a per-channel tolerance. Segment state is shared between shots, so a kept image can
 * carry from one shot to the next until ResetSegments.
 */
#include <gtest/gtest.h>

#include "platform/gl.h"
#include "sequencer/frame_function.h"
#include "sequencer/segments.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"

namespace {
// Channels run 0..255 and are compared with the read-back pixel.
struct Colour {
    int r, g, b;
};

// One frame as FrameFunction draws it, at music time t, with tickTime running alongside.
struct Shot {
    float t;
    float level; // soundLevel 0..1
    int x, y;    // pixel looked at, in the 160 x 120 frame
    Colour expected;
    const char* what;
};

class Segments : public GlFixture {
protected:
    void SetUp() override
    {
        StartContext(160, 120);
        // A segment that draws an image the test never painted therefore draws black instead of an
        // unset texture.
        for (unsigned& name : textureTable.images) name = SolidTexture(0, 0, 0);
        for (unsigned& name : textureTable.generated) name = SolidTexture(0, 0, 0);
    }

    static void SetImage(int image, Colour c)
    {
        // Images are numbered from 1 while the table is zero-based, so image 1 lives in slot 0.
        textureTable.images[image - 1] = SolidTexture(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
    }

    // Starts from black so that a scene which leaves nothing behind shows up as black.
    void Draw(float t, float level)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        demoClock.musicTime = t;
        // Both clocks get the same value, so each frame depends only on t and level, not on
        // earlier shots' timing.
        demoClock.tickTime = t;
        demoClock.soundLevel = level;
        // Depth testing is switched on before every frame, whatever the previous segment left set.
        glEnable(GL_DEPTH_TEST);
        glPushMatrix();
        // The clock keeps the level as 0..1, while the call takes it on a 0..32768 scale.
        DrawSegmentFor(t, level * 32768.0f);
        glPopMatrix();
        // An ASSERT in this helper returns only from Draw. Play still reads the pixel and reports
        // its own mismatch.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "at " << t;
    }

    // The default tolerance of 4 per channel allows for blending rounding, for example a
    // half-transparent white reading 128.
    void Play(const std::vector<Shot>& shots, int tolerance = 4)
    {
        for (const Shot& shot : shots) {
            Draw(shot.t, shot.level);
            const Rgba p = Pixel(shot.x, shot.y);
            EXPECT_NEAR(p.r, shot.expected.r, tolerance) << shot.what << " at " << shot.t;
            EXPECT_NEAR(p.g, shot.expected.g, tolerance) << shot.what << " at " << shot.t;
            EXPECT_NEAR(p.b, shot.expected.b, tolerance) << shot.what << " at " << shot.t;
        }
    }
};

const Colour Black{0, 0, 0};
const Colour White{255, 255, 255};
const Colour Red{255, 0, 0};
const Colour Green{0, 255, 0};
const Colour Blue{0, 0, 255};
const Colour Yellow{255, 255, 0};
const Colour Cyan{0, 255, 255};
const Colour Magenta{255, 0, 255};
}

TEST_F(Segments, OpeningLayersScrollAndBlack)
{
    SetImage(1, Blue);
    SetImage(20, Green);
    SetImage(21, White);
    SetImage(9, Yellow);
    Play({
        // image 01, then the drift layer at alpha 0.483, then the red layer at 0.361
        {10.0f, 0.0f, 80, 60, {92, 79, 84}, "two layers over image 01"},
        {25.0f, 0.0f, 80, 60, Yellow, "scroll window"},
        {25.9f, 0.0f, 80, 60, {238, 17, 0}, "drift layer full, red layer at 0.934"},
        {27.718f, 0.0f, 80, 60, Yellow, "scroll from 27.718 exactly"},
        {29.41f, 0.0f, 80, 60, Black, "black after 29.4"},
        {30.7f, 0.0f, 80, 60, Black, "black to the end of the segment"},
    });
}

TEST_F(Segments, Segment2KeepsTheLastBeatImage)
{
    SetImage(19, White);
    SetImage(25, Red);
    SetImage(26, Green);
    Play({
        {35.0f, 1.0f, 80, 60, {128, 128, 128}, "image 19 half transparent at full level"},
        {35.0f, 0.0f, 80, 60, White, "image 19 opaque when silent"},
        {40.0f, 0.0f, 80, 60, White, "image 19 over the tunnel"},
        {47.8f, 0.0f, 80, 60, Red, "image 25 in its window"},
        {47.8f, 0.0f, 2, 60, Black, "kicked 20 units right in its window"},
        {50.0f, 0.0f, 2, 60, Red, "image 25 stays after its window"},
        {50.0f, 0.5f, 2, 60, Black, "kick of 16 with half level"},
        {49.8f, 0.0f, 80, 60, Green, "image 26 in its window"},
    });
    // ResetSegments drops the image kept from the shots above, so 45.0 shows image 19 again.
    ResetSegments();
    Play({{45.0f, 0.0f, 80, 60, White, "back to image 19 after a reset"}});
}

TEST_F(Segments, PicturesAndWhiteFadesOfTheFlatSegments)
{
    // Only generated slot 8 is white; every other generated slot stays black.
    textureTable.generated[8] = SolidTexture(255, 255, 255);
    SetImage(18, White);
    SetImage(17, White);
    Play({
        {84.482f, 0.0f, 80, 60, White, "segment 5 starts white"},
        {85.3f, 0.0f, 80, 60, {255, 51, 0}, "tint once the veil has gone"},
        {88.2f, 0.0f, 80, 60, {255, 219, 210}, "fading to white"},
        {120.0f, 0.0f, 80, 60, Black, "segment 8 silent: no picture"},
        {120.0f, 1.0f, 80, 60, White, "segment 8 loud: image 18"},
        {120.957f, 0.0f, 80, 60, White, "full white at 120.957"},
        {162.0f, 0.0f, 80, 60, Black, "no image 17 at 162 exactly"},
        {167.0f, 0.0f, 80, 60, {128, 128, 128}, "image 17 half way"},
        {180.0f, 0.0f, 80, 60, White, "image 17 at full strength"},
        {190.0f, 0.0f, 80, 60, {152, 152, 152}, "image 17 darkening"},
        {195.5f, 0.0f, 80, 60, Black, "black at 195.5"},
    });
}

TEST_F(Segments, OverlaysOfTheSceneSegments)
{
    SetImage(6, Blue);
    SetImage(4, Blue);
    SetImage(3, Green);
    SetImage(8, Red);
    SetImage(5, Cyan);
    SetImage(27, Magenta);
    SetImage(13, Yellow);
    SetImage(16, Green);
    SetImage(15, White);
    Play({
        {61.447f, 0.0f, 80, 60, White, "segment 3 out of white"},
        {65.0f, 0.0f, 80, 60, Blue, "image 06 over the block scene"},
        {70.1f, 0.0f, 80, 60, {0, 0, 204}, "flash: image 04 under a 0.2 scroll"},
        {71.5f, 1.0f, 80, 60, Green, "image 03 over the tunnel at full level"},
        {96.0f, 0.0f, 80, 60, Red, "image 08 over the block scene"},
        {96.8f, 0.0f, 80, 60, Black, "flight window: no overlay"},
        {104.5f, 0.0f, 80, 60, Cyan, "second layout: image 05"},
        {105.0f, 0.0f, 80, 60, Magenta, "first layout: image 27"},
        {130.0f, 0.0f, 80, 60, Yellow, "segment 9: image 13"},
        {133.49f, 0.0f, 80, 60, Black, "none of the five from 133.49"},
        {136.322f, 0.0f, 80, 60, White, "segment 10 out of white"},
        {138.0f, 0.0f, 80, 60, Green, "image 16 over the tunnel"},
        {145.0f, 0.0f, 80, 60, {128, 128, 128}, "image 15 at half strength when silent"},
    });
}

TEST_F(Segments, TunnelSegmentsSetFieldOfViewAndTexture)
{
    // camera, TunnelTexture and FlightLayout are globals left by the last Draw, so each is read
    // right after the frame that sets it. Segment 4 at 75.0 gives a 100 degree view on
    // generated[0], and 138.0 gives 40 degrees on generated[1].
    Draw(75.0f, 0.0f);
    EXPECT_EQ(camera.fovY, 100.0f);
    EXPECT_EQ(TunnelTexture, textureTable.generated[0]);
    Draw(138.0f, 0.0f);
    EXPECT_EQ(camera.fovY, 40.0f);
    EXPECT_EQ(TunnelTexture, textureTable.generated[1]);
    Draw(110.4f, 0.0f);
    EXPECT_EQ(FlightLayout, 2);
    Draw(111.0f, 0.0f);
    EXPECT_EQ(FlightLayout, 1);
}
