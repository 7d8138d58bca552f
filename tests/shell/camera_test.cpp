#include <gtest/gtest.h>

#include "platform/gl.h"
#include "shell/camera.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"

using CameraRender = GlFixture;

// A unit quad at z = -2 in front of an eye at the origin fills the middle of
// the frame with the 4:3 perspective; beyond the far plane nothing is drawn.
TEST_F(CameraRender, PerspectiveLooksDownTheTarget)
{
    camera.eye[0] = camera.eye[1] = camera.eye[2] = 0.0f;
    camera.target[0] = 0.0f, camera.target[1] = 0.0f, camera.target[2] = -1.0f;
    camera.fovY = 90.0f;
    ResizeScene();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, -2.0f);
    glVertex3f(0.5f, -0.5f, -2.0f);
    glVertex3f(0.5f, 0.5f, -2.0f);
    glVertex3f(-0.5f, 0.5f, -2.0f);
    glEnd();
    // Half-height of the view at z = -2 is 2 * tan(45) = 2, so the quad covers a quarter of the height.
    EXPECT_EQ(Pixel(320, 240).r, 255);
    EXPECT_EQ(Pixel(320, 240 - 55).r, 255);
    EXPECT_EQ(Pixel(320, 240 - 65).r, 0);
    EXPECT_EQ(Pixel(10, 10).r, 0);
}
