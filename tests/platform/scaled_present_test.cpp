#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/picture_fit.h"
#include "platform/framebuffer_object.h"
#include "platform/gl.h"
#include "platform/offscreen_context.h"
#include "platform/scaled_present.h"

namespace {

// A picture harder to scale than any of the show's: noise, with a sharp
// checkerboard in one quarter and a smooth ramp in another.
std::vector<uint8_t> TestPicture(int width, int height)
{
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) {
                seed = seed * 1664525u + 1013904223u;
                p[c] = uint8_t(seed >> 24);
            }
            if (x < width / 2 && y < height / 2) p[0] = p[1] = p[2] = ((x / 3 + y / 3) % 2) ? 255 : 0;
            if (x >= width / 2 && y >= height / 2) p[0] = p[1] = p[2] = uint8_t(x * 255 / width);
        }
    return bgra;
}

std::vector<uint8_t> ReadTarget(const FramebufferObject& target, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

struct Case {
    int showWidth, showHeight, width, height;
};

} // namespace

// The drawn present against the blit it replaces, on a window framebuffer
// without depth as the window's own is: the same picture within the rounding
// of linear filtering (at most 2 % of pixels off by more than 2), black bars,
// and the show's GL state left as it was.
TEST(ScaledPresent, DrawnPictureMatchesTheBlitAndKeepsTheShowsState)
{
    const Case cases[] = {
        {640, 480, 1920, 1080},  // the full-screen default, pillars left and right
        {1024, 768, 1920, 1080}, // another scale
        {800, 600, 1280, 1024},  // bars above and below
        {1280, 960, 1024, 700},  // scaled down
    };
    OffscreenContext context;
    std::string error;
    ASSERT_TRUE(context.create(64, 64, &error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.showWidth) + "x" + std::to_string(c.showHeight) + " into " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        FramebufferObject picture, target;
        ASSERT_TRUE(CreateFramebufferObject(picture, c.showWidth, c.showHeight, WithDepth | ColourInTexture));
        ASSERT_TRUE(CreateFramebufferObject(target, c.width, c.height, ColourInTexture));
        const std::vector<uint8_t> texels = TestPicture(c.showWidth, c.showHeight);
        glBindTexture(GL_TEXTURE_2D, picture.colour);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, c.showWidth, c.showHeight, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        const PictureRect place = FitCentred(c.width, c.height, c.showWidth, c.showHeight);

        BlitScaledPicture(picture, c.showWidth, c.showHeight, target.framebuffer, place);
        const std::vector<uint8_t> blit = ReadTarget(target, c.width, c.height);

        // Stale colour in the target: the drawn present clears only the bars,
        // so a picture not drawn shows as far off the blit's.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Some of the show's state, which the present must leave alone.
        const unsigned keptTexture = picture.colour;
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glViewport(3, 5, 7, 11);
        glBindTexture(GL_TEXTURE_2D, keptTexture);
        ScaledPresenter presenter;
        presenter.draw(picture, c.showWidth, c.showHeight, target.framebuffer, c.width, c.height, place);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLint viewport[4] = {}, program = -1, texture = 0;
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        EXPECT_EQ(viewport[0], 3);
        EXPECT_EQ(viewport[3], 11);
        EXPECT_EQ(program, 0);
        EXPECT_EQ(GLuint(texture), keptTexture);
        // What it promises to leave: a black clear colour, no scissor test.
        GLfloat clear[4] = {1, 1, 1, 0};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[0] + clear[1] + clear[2], 0.0f);
        EXPECT_EQ(clear[3], 1.0f);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        const std::vector<uint8_t> drawn = ReadTarget(target, c.width, c.height);

        int off = 0, barFaults = 0, maxOff = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const size_t i = (size_t(y) * size_t(c.width) + size_t(x)) * 4;
                const bool inPicture =
                    x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
                if (!inPicture) {
                    if (drawn[i] || drawn[i + 1] || drawn[i + 2] || blit[i] || blit[i + 1] || blit[i + 2]) ++barFaults;
                    continue;
                }
                int worst = 0;
                for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(drawn[i + k]) - int(blit[i + k])));
                maxOff = std::max(maxOff, worst);
                if (worst > 2) ++off;
            }
        EXPECT_EQ(barFaults, 0);
        const double share = double(off) / double(place.width * place.height);
        EXPECT_LE(share, 0.02) << off << " pixels off by more than 2, the largest by " << maxOff;
        DeleteFramebufferObject(picture);
        DeleteFramebufferObject(target);
        std::printf("%dx%d into %dx%d: %.3f %% of pixels off by more than 2 (largest %d)\n", c.showWidth, c.showHeight,
                    c.width, c.height, share * 100.0, maxOff);
    }
}
