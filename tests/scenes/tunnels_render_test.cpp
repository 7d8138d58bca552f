/*
 * Renders the box tunnel, the winding tunnel and a textured box with the GL fixture. Each draw is
 * checked three ways: by sampled colours, by the projection's y scale, and by the GL state it
 * leaves behind. Frame turns on depth testing and wraps each draw in a matrix push and pop.
 * ProjectionYScale reads element 5 of the projection matrix, which for a perspective is
 * 1/tan(fovY/2), so it reveals the field of view the scene set.
 */
#include <cmath>

#include "platform/gl.h"
#include "scenes/tunnels.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"
#include "support/pixel_faults.h"

namespace {

class TunnelsRender : public GlFixture {
protected:
    void Frame(void (*draw)())
    {
        glEnable(GL_DEPTH_TEST);
        glPushMatrix();
        draw();
        glPopMatrix();
    }
    static float ProjectionYScale()
    {
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        // A 90-degree field of view gives 1/tan(45°) = 1.
        return m[5];
    }
};

TEST_F(TunnelsRender, BoxTunnelInnerBoxGlowsWithTheMusic)
{
    textureTable.generated[1] = SolidTexture(0, 200, 0);  // inner box
    textureTable.images[0] = SolidTexture(100, 100, 100); // outer box
    glEnable(GL_BLEND);
    // This is the blend state the box tunnel is drawn under.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Silence: the inner box adds nothing; only the outer walls show.
    demoClock.tickTime = 0.0f;
    demoClock.soundLevel = 0.0f;
    Frame(DrawBoxTunnel);
    EXPECT_NEAR(ProjectionYScale(), 1.0f, 1e-5f); // 90 degrees at time 0
    for (const Rgba& p : {Pixel(20, 20), Pixel(320, 240), Pixel(620, 460)}) {
        EXPECT_NEAR(p.r, 100, 3);
        EXPECT_NEAR(p.g, 100, 3);
    }

    // Full level under the function the box left: the inner texture shows beneath the outer one.
    demoClock.soundLevel = 1.0f;
    Frame(DrawBoxTunnel);
    SavePng("box_tunnel");
    const Rgba loud = MeanColour(300, 220, 340, 260);
    EXPECT_NEAR(loud.r, 100, 3);
    // Integer arithmetic gives 100 + 31000/255 = 100 + 121 = 221.
    EXPECT_NEAR(loud.g, 100 + 200 * 155 / 255, 4);

    // The box tunnel leaves depth testing off and additive-style blending on.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_COLOR);

    // The field of view breathes between 60 and 120 degrees.
    demoClock.tickTime = 3.14159265f / 4;
    Frame(DrawBoxTunnel);
    // At time π/4 the field of view is 120 degrees, so the scale is 1/tan(60°), about 0.577.
    EXPECT_NEAR(ProjectionYScale(), 1.0f / std::tan(60.0 * 3.14159265358979 / 180), 1e-4);
}

TEST_F(TunnelsRender, WindingTunnelWallsAroundADarkEnd)
{
    textureTable.generated[0] = SolidTexture(0, 0, 255);
    const unsigned red = SolidTexture(255, 0, 0);
    TunnelTexture = red;
    camera.fovY = 40.0f;
    demoClock.tickTime = 3.0f;

    // The first call sets itself up first: generated texture 1 and 100 degrees.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Frame(DrawWindingTunnel);
    SavePng("winding_tunnel_first");
    // The first call ignores the caller's 40 degrees and uses 100, giving 1/tan(50°), about 0.839.
    // Its walls are blue from generated slot 0, not the red TunnelTexture.
    EXPECT_NEAR(ProjectionYScale(), 1.0f / std::tan(50.0 * 3.14159265358979 / 180), 1e-4);
    const Rgba wall = MeanColour(0, 200, 20, 280);
    EXPECT_GT(wall.b, 200);
    EXPECT_LT(wall.r, 10);

    // From then on the caller's texture and field of view hold.
    TunnelTexture = red;
    // Both values are set again before the second frame, which must use them as given.
    camera.fovY = 40.0f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Frame(DrawWindingTunnel);
    SavePng("winding_tunnel");
    // 40 degrees gives 1/tan(20°), about 2.75.
    EXPECT_NEAR(ProjectionYScale(), 1.0f / std::tan(20.0 * 3.14159265358979 / 180), 1e-4);
    const auto pixels = Capture();
    int bright = 0, greyed = 0;
    PixelFaults blue("free of blue (below 10), the texture being red");
    // Every fourth pixel in each direction is sampled.
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) {
            const Rgba p = PixelAt(pixels, width, x, y);
            // PixelFaults collects each sampled pixel that fails, with its position and colour,
            // for none() to report.
            blue.check(p.b < 10, x, y, {p.r, p.g, p.b});
            if (p.r > 250) ++bright;
            if (p.r > 100 && p.r < 240) ++greyed;
        }
    EXPECT_TRUE(blue.none());
    EXPECT_GT(bright, 1000) << "white columns near the viewer";
    EXPECT_GT(greyed, 50) << "grey columns at the far end";

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    // The winding tunnel leaves front faces set to clockwise, with culling off.
    EXPECT_EQ(front, GL_CW);
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(src, GL_SRC_ALPHA);
}

TEST_F(TunnelsRender, TexturedBoxUnbindsItsTexture)
{
    const unsigned texture = SolidTexture(10, 20, 30);
    // Identity matrices map the box's coordinates straight to clip space, so it covers the middle
    // of the window and leaves the corner at (20,20) cleared.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTexturedBox(0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, texture);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The box unbinds its texture once drawn.
    EXPECT_EQ(bound, 0);
    const Rgba centre = Pixel(320, 240);
    EXPECT_NEAR(centre.b, 30, 2);
    EXPECT_EQ(Pixel(20, 20).b, 0);
}

} // namespace
