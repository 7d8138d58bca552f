#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "effects/block_scene.h"
#include "loader/data_paths.h"
#include "platform/gl.h"
#include "platform/message.h"
#include "shell/camera.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"
#include "support/md2_fixture.h"
#include "support/pixel_faults.h"
#include "support/temp_folder.h"

namespace {

class BlockSceneRender : public GlFixture {
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        SetMessageBoxesEnabled(false);
        SetUpScene();
    }
    // Data folder, pictures and projection, after each new context.
    void SetUpScene()
    {
        SetDataFolder(folder.path());
        textureTable.images[0] = SolidTexture(0, 0, 255);     // the sky
        textureTable.images[8] = SolidTexture(255, 255, 255); // projected onto the blocks
        // The perspective a preceding segment leaves loaded.
        camera.fovY = 100.0f;
        camera.target[2] = -1.0f;
        SetProjectionAndCamera();
    }
    void DrawFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            glEnable(GL_DEPTH_TEST);
            glPushMatrix();
            DrawBlockScene();
            glPopMatrix();
        }
    }
    TempFolder folder;
};

// A missing or bad model is reported once, at the first frame, and the
// scene goes on with its sky alone.
TEST_F(BlockSceneRender, AMissingOrBadModelIsReportedOnceAndTheSkyStillShows)
{
    for (const bool present : {false, true}) {
        if (present) {
            StartContext(640, 480);
            SetUpScene();
            std::FILE* file = std::fopen(folder.file("block1.md2").c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs("not a model at all", file);
            std::fclose(file);
        }
        const int before = MessagesShown();
        DrawFrames(3);
        EXPECT_EQ(MessagesShown(), before + 1);
        EXPECT_EQ(LastMessage(), present ? "MD2 : Invalide Header!" : "MD2 : File not found!");
        const Rgba centre = MeanColour(310, 230, 330, 250);
        EXPECT_LT(centre.r, 30);
        EXPECT_GT(centre.b, 150);
    }
}

TEST_F(BlockSceneRender, RedBlocksTumbleInFrontOfTheSky)
{
    ASSERT_TRUE(WriteCubeMd2(folder.file("block1.md2"), 30.0f));
    DrawFrames(15);
    SavePng("block_scene");
    const auto pixels = Capture();
    int red = 0, sky = 0, trail = 0;
    PixelFaults green("free of green (below 8) under the top 40 rows");
    for (int y = 40; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba p = PixelAt(pixels, width, x, y);
            green.check(p.g < 8, x, y, {p.r, p.g, p.b});
            if (p.r > 200 && p.b < 40) ++red;
            if (p.b > 200 && p.r < 40) ++sky;
            if (p.r > 60 && p.b > 60) ++trail; // a block's echo fading into the sky
        }
    EXPECT_TRUE(green.none());
    EXPECT_GT(red, 5000);
    EXPECT_GT(sky, 100000);
    EXPECT_GT(trail, 1000);
}

// A seek sets the spin that the frames before it would have left, without
// drawing them, and draws only the last twenty from a black and a white start
// at once, settled half-way: the blend's rounding leaves every pixel within a
// level of the picture continuous drawing gave.
TEST_F(BlockSceneRender, SpinSetWithoutDrawingAndASeededTrailGiveTheWatchedPicture)
{
    ASSERT_TRUE(WriteCubeMd2(folder.file("block1.md2"), 30.0f));
    // A grey sky: a pixel settles where the 8-bit blend stops moving, one
    // level above or below the sky, by the side its last change came from.
    textureTable.images[0] = SolidTexture(100, 100, 100);
    DrawFrames(80);
    const auto watched = Capture();
    struct Case {
        int skipped;
        bool seeded;
        int atMost, atLeast;
        const char* what;
    };
    const Case cases[] = {
        {59, true, 1, 0, "the same spin, a seed and twenty frames of trails"},
        {60, false, 255, 2, "without the seed, pixels settle from black on the other side"},
        {60, true, 255, 32, "one frame more of spin turns the blocks visibly"},
    };
    for (const Case& c : cases) {
        StartContext(640, 480);
        SetUpScene();
        textureTable.images[0] = SolidTexture(100, 100, 100);
        SetBlockSpinAfterFrames(c.skipped);
        if (c.seeded) {
            StartTrailsOnNextFrame(TrailStart::Bounded);
            DrawFrames(20);
            SettleTrails();
        }
        DrawFrames(c.seeded ? 1 : 20);
        const auto sought = Capture();
        ASSERT_EQ(sought.size(), watched.size());
        int largest = 0;
        for (size_t i = 0; i < sought.size(); ++i)
            largest = std::max(largest, std::abs(int(sought[i]) - int(watched[i])));
        EXPECT_LE(largest, c.atMost) << c.what;
        EXPECT_GE(largest, c.atLeast) << c.what;
    }
}

TEST_F(BlockSceneRender, LeavesTheStateLaterSegmentsRelyOn)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    GLfloat projectionBefore[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    DrawFrames(2);

    ExpectWindowViewportAndIdentityModelview();
    GLfloat matrix[16];
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], projectionBefore[i]);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(modes[1], GL_FILL);
    EXPECT_EQ(camera.fovY, 100.0f);

    // Without a model file the scene still shows its sky.
    const Rgba centre = MeanColour(310, 230, 330, 250);
    EXPECT_LT(centre.r, 30);
    EXPECT_GT(centre.b, 120); // 1 - 0.6^2 of full blue after two frames
}

} // namespace
