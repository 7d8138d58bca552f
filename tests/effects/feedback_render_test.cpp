#include <cmath>

#include "effects/feedback.h"
#include "platform/gl.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"

namespace {

unsigned sceneTexture = 0;

// A full-viewport quad in the scene's solid colour; leaves texturing on, as scenes must.
void DrawSolidScene()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedSquare();
}

class FeedbackRender : public GlFixture {};

TEST_F(FeedbackRender, FirstFrameIsFourTenthsOfTheSceneThenTrailsAccumulate)
{
    sceneTexture = SolidTexture(200, 100, 50);
    CreateFeedbackTexture();
    glEnable(GL_DEPTH_TEST);

    RenderWithFeedback(DrawSolidScene);
    ExpectWindowViewportAndIdentityModelview();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Pixel(600, 240).r, 0) << "the window is left cleared";

    ShowFeedbackTexture();
    // 0.4 x the scene over the black start picture, stretched over the window.
    for (int x : {40, 320, 600}) {
        const Rgba p = Pixel(x, 300);
        EXPECT_NEAR(p.r, 80, 2);
        EXPECT_NEAR(p.g, 40, 2);
        EXPECT_NEAR(p.b, 20, 2);
    }

    RenderWithFeedback(DrawSolidScene);
    ShowFeedbackTexture();
    const Rgba second = Pixel(320, 300);
    EXPECT_NEAR(second.r, 128, 2); // 0.4 x 200 + 0.6 x 80
    EXPECT_NEAR(second.g, 64, 2);
    SavePng("feedback_second_frame");
}

} // namespace
