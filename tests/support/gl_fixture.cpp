/*
 * A test fixture that gives each render test a fresh off-screen GL context of a known size, with
 * the show's state reset before and after. It also provides helpers to read the framebuffer back,
 * average regions, save PNGs and build simple textures. Capture always calls glFinish before
 * reading, so Pixel, MeanColour and SavePng each see every draw issued before them.
 */
#include "support/gl_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "loader/data_paths.h"
#include "platform/gl.h"
#include "platform/message.h"
#include "platform/png_writer.h"
#include "sequencer/frame_function.h"
#include "shell/show_state.h"

void GlFixture::StartContext(int w, int h)
{
    // The previous context, if any, is released before the show is reset and a new one is made, so
    // a second StartContext call replaces the 640 x 480 context from SetUp.
    context.reset();
    ResetShow();
    // The default data pack wherever the test runs: the show's own default,
    // ./data, depends on the working directory (ctest runs in build/tests,
    // where there is none). And a missing file never opens a modal box that
    // nobody will close.
    SetDataFolder(DefaultDataFolder());
    SetMessageBoxesEnabled(false);
    context = std::make_unique<OffscreenContext>();
    std::string error;
    ASSERT_TRUE(context->create(w, h, &error)) << error;
    width = w;
    height = h;
    displayMode.width = w;
    displayMode.height = h;
    glViewport(0, 0, w, h);
    // Unpack alignment 1 makes GL read texel rows tightly packed, whatever their width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With GL_MODULATE, texture colour is multiplied by the current colour.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void GlFixture::TearDown()
{
    // The error check runs only when a context exists, since StartContext's assertion may have
    // stopped before creating one.
    if (context) {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    ResetShow();
    context.reset();
}

std::vector<uint8_t> GlFixture::Capture()
{
    // glFinish makes all queued drawing complete before the pixels are read.
    glFinish();
    return context->readPixels();
}

Rgba GlFixture::PixelAt(const std::vector<uint8_t>& pixels, int w, int x, int y)
{
    // Pixels are four bytes each, row by row. For example, (x 2, y 1) at width 640 starts at (640
    // + 2) * 4 = 2568.
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

Rgba GlFixture::Pixel(int x, int y)
{
    return PixelAt(Capture(), width, x, y);
}

Rgba GlFixture::MeanColour(int x0, int y0, int x1, int y1)
{
    const auto pixels = Capture();
    long sum[4] = {0, 0, 0, 0};
    long count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba p = PixelAt(pixels, width, x, y);
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
            ++count;
        }
    // An empty or inverted rectangle returns a zero colour instead of dividing by zero.
    if (count == 0) return {};
    return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count), int(sum[3] / count)};
}

std::string GlFixture::SavePng(const std::string& name)
{
    const char* dir = std::getenv("VEXILOR_TEST_OUTPUT");
    // An empty VEXILOR_TEST_OUTPUT counts as unset, and the relative fallback resolves against the
    // working directory.
    const std::filesystem::path folder = dir && *dir ? dir : "test-output";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    const auto pixels = Capture();
    WritePng(path, width, height, pixels.data());
    return path;
}

void DrawTexturedSquare()
{
    // Texture coordinate (0, 0) is placed at (-1, -1), so the first texel row lands at the bottom.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
}

void GlFixture::ExpectWindowViewportAndIdentityModelview()
{
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Elements 0, 5, 10 and 15 form the diagonal of the 4 x 4 matrix, so these are the ones
    // expected to be 1.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
}

unsigned GlFixture::SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        texels[i * 4 + 0] = r;
        texels[i * 4 + 1] = g;
        texels[i * 4 + 2] = b;
        texels[i * 4 + 3] = a;
    }
    return TextureFromTexels(4, 4, texels);
}

unsigned GlFixture::TextureFromTexels(int width, int height, const std::vector<uint8_t>& rgba)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

std::string DefaultDataFolder()
{
    // The path comes from the VEXILOR_TEST_DATA_DIR macro, so it does not depend on the working
    // directory.
    return VEXILOR_TEST_DATA_DIR;
}
