#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gl.h"
#include "platform/gl_es/fixed_function_math.h"
#include "support/gl_fixture.h"

namespace {
using gles::Matrix;

// The GL layer over OpenGL ES builds its matrices itself: a vertex lands on
// the pixel it lands on under desktop OpenGL only if they equal the desktop
// driver's (here Mesa's, with its GLU) exactly. Each case runs the same
// calls both ways from the identity.
using DriverMatrixTest = GlFixture;

struct MatrixCase {
    const char* name;
    std::function<void()> driver;
    std::function<void(Matrix&)> layer;
};

TEST_F(DriverMatrixTest, LayerMatricesEqualTheDriversExactly)
{
    const float angles[] = {77.0f, -33.3f, 180.0f * 0.7f, 1234.5f};
    std::vector<MatrixCase> cases = {
        {"perspective", [] { gluPerspective(100.0, 1.3333333333333333, 0.2, 1000.0); },
         [](Matrix& m) {
             Matrix p;
             ASSERT_TRUE(gles::PerspectiveMatrix(100.0, 1.3333333333333333, 0.2, 1000.0, p));
             m = gles::Multiply(m, p);
         }},
        {"look-at", [] { gluLookAt(7.3, 4.1, 9.7, 0.0, 2.9, 4.4, 0.0, 1.0, 0.0); },
         [](Matrix& m) { gles::LookAt(m, 7.3, 4.1, 9.7, 0.0, 2.9, 4.4, 0.0, 1.0, 0.0); }},
        {"look-at from the origin", [] { gluLookAt(0.0, 0.0, 0.0, 10.4, -0.8, 0.6, 0.0, 1.0, 0.0); },
         [](Matrix& m) { gles::LookAt(m, 0.0, 0.0, 0.0, 10.4, -0.8, 0.6, 0.0, 1.0, 0.0); }},
        {"ortho", [] { glOrtho(0.0, 512.0, 512.0, 0.0, 0.0, 1.0); },
         [](Matrix& m) { m = gles::Multiply(m, gles::OrthoMatrix(0.0f, 512.0f, 512.0f, 0.0f, 0.0f, 1.0f)); }},
        {"ortho 2D", [] { gluOrtho2D(0.0, 640.0, 480.0, 0.0); },
         [](Matrix& m) { m = gles::Multiply(m, gles::OrthoMatrix(0.0f, 640.0f, 480.0f, 0.0f, -1.0f, 1.0f)); }},
        {"translate and scale",
         [] {
             glTranslatef(5.0f, -2.5f, 0.25f);
             glScalef(4.5f, 4.5f, 4.5f);
         },
         [](Matrix& m) {
             gles::Translate(m, 5.0f, -2.5f, 0.25f);
             gles::Scale(m, 4.5f, 4.5f, 4.5f);
         }},
    };
    // About a general axis (normalised first) and about each axis alone,
    // either sign, one after another as the block scene turns its blocks.
    for (const float a : angles) {
        cases.push_back({"rotations",
                         [a] {
                             gluPerspective(100.0, 1.3333333333333333, 0.2, 1000.0);
                             glRotatef(a, 1.0f, 0.5f, 0.3f);
                             glRotatef(a * 0.5f, a, 0.0f, 0.0f);
                             glRotatef(a * 0.25f, 0.0f, -a, 0.0f);
                             glRotatef(a * 2.0f, 0.0f, 0.0f, a);
                         },
                         [a](Matrix& m) {
                             Matrix p;
                             ASSERT_TRUE(gles::PerspectiveMatrix(100.0, 1.3333333333333333, 0.2, 1000.0, p));
                             m = gles::Multiply(m, p);
                             gles::Rotate(m, a, 1.0f, 0.5f, 0.3f);
                             gles::Rotate(m, a * 0.5f, a, 0.0f, 0.0f);
                             gles::Rotate(m, a * 0.25f, 0.0f, -a, 0.0f);
                             gles::Rotate(m, a * 2.0f, 0.0f, 0.0f, a);
                         }});
    }
    // A sweep of angles: the sine and cosine must round as the driver's do.
    for (int k = 0; k < 400; ++k) {
        const float a = -720.0f + 3.7f * float(k);
        cases.push_back({"rotation sweep", [a] { glRotatef(a, 0.0f, 0.0f, 1.0f); },
                         [a](Matrix& m) { gles::Rotate(m, a, 0.0f, 0.0f, 1.0f); }});
    }
    glMatrixMode(GL_MODELVIEW);
    for (const MatrixCase& c : cases) {
        glLoadIdentity();
        c.driver();
        Matrix driver;
        glGetFloatv(GL_MODELVIEW_MATRIX, driver.m);
        Matrix layer = gles::IdentityMatrix();
        c.layer(layer);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(layer.m[i], driver.m[i]) << c.name << " " << &c - cases.data() << ", element " << i;
    }
    glLoadIdentity();
}

} // namespace
