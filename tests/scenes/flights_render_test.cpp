#include <algorithm>
#include <string>

#include "scenes/flights.h"
#include "shell/camera.h"
#include "shell/gl.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"

namespace {

class FlightsRender : public GlFixture {
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        textureTable.generated[0] = SolidTexture(0, 0, 255); // crossbars
        textureTable.generated[1] = SolidTexture(255, 0, 0); // sphere
        textureTable.generated[3] = SolidTexture(0, 255, 0); // mast and pillars
        // The 100-degree perspective the winding tunnel leaves loaded.
        camera.fovY = 100.0f;
        SetProjectionAndCamera();
    }
    void Frame(void (*draw)())
    {
        glEnable(GL_DEPTH_TEST);
        glPushMatrix();
        draw();
        glPopMatrix();
    }
    struct Counts {
        int green = 0, blue = 0, red = 0, brightest = 0;
    };
    Counts CountColours()
    {
        Counts counts;
        const auto pixels = Capture();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgba p = PixelAt(pixels, width, x, y);
                if (p.g > 2 * (p.r + p.b) + 20) ++counts.green;
                if (p.b > 2 * (p.r + p.g) + 20) ++counts.blue;
                if (p.r > 2 * (p.g + p.b) + 20) ++counts.red;
                counts.brightest = std::max({counts.brightest, p.r, p.g, p.b});
            }
        return counts;
    }
};

TEST_F(FlightsRender, MastStandsInFogInFrontOfTheSphere)
{
    for (int layout : {0, 1, 2}) {
        FlightLayout = layout;
        demoClock.tickTime = 1.5f + layout;
        Frame(DrawBlockFlight);
        const Counts counts = CountColours();
        SavePng("mast_flight_layout" + std::to_string(layout));
        EXPECT_GT(counts.green, 5000) << "layout " << layout;
        EXPECT_GT(counts.blue, 500) << "layout " << layout;
        EXPECT_GT(counts.red, 50000) << "layout " << layout;
        // Fog darkens everything: nothing is drawn at full strength.
        EXPECT_LT(counts.brightest, 235) << "layout " << layout;
    }
    // The sphere, tens of units away, is fogged well below full red.
    const Rgba corner = Pixel(5, 5);
    EXPECT_GT(corner.r, 60);
    EXPECT_LT(corner.r, 200);

    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_EXP);
    GLfloat density = 0, colour[4] = {1, 1, 1, 1};
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_FLOAT_EQ(density, 0.025f);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(camera.fovY, 100.0f);
}

TEST_F(FlightsRender, PillarsIgnoreTheLayoutAndLeaveNoCrossbars)
{
    FlightLayout = 2;
    demoClock.tickTime = 0.0f;
    Frame(DrawPillarFlight);
    SavePng("pillar_flight");
    const Counts counts = CountColours();
    EXPECT_GT(counts.green, 20000);
    EXPECT_EQ(counts.blue, 0);
    EXPECT_GT(counts.red, 20000);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
}

} // namespace
