#include <cmath>

#include "effects/feedback.h"
#include "shell/gl.h"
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
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
}

class FeedbackRender : public GlFixture {};

TEST_F(FeedbackRender, FirstFrameIsFourTenthsOfTheSceneThenTrailsAccumulate)
{
    sceneTexture = SolidTexture(200, 100, 50);
    CreateFeedbackTexture();
    glEnable(GL_DEPTH_TEST);

    RenderWithFeedback(DrawSolidScene);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], (i % 5 == 0) ? 1.0f : 0.0f);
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
