#pragma once
// Render tests: a real GL context off screen (EGL on Mesa), with the show's
// shared state reset around each test, and helpers to look at pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/offscreen_context.h"

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class GlFixture : public ::testing::Test {
protected:
    // Creates a width x height context, sets DisplayMode to that size and the
    // viewport over it, and resets the show's shared and persistent state.
    void StartContext(int width, int height);
    void SetUp() override { StartContext(640, 480); }
    void TearDown() override;

    // Reads the framebuffer back (top-down) and returns one pixel; (0, 0) is the top left.
    std::vector<uint8_t> Capture();
    static Rgba PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y);
    Rgba Pixel(int x, int y);
    // Mean colour of a rectangle (top-left origin), from a fresh read-back.
    Rgba MeanColour(int x0, int y0, int x1, int y1);
    // Writes the framebuffer to a PNG under the test's output folder; returns the path.
    std::string SavePng(const std::string& name);

    // The viewport covers the whole window and the modelview is the identity.
    void ExpectWindowViewportAndIdentityModelview();

    // Creates a GL texture of one colour (RGBA, 4 x 4), GL_REPEAT, linear.
    static unsigned SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // The same from width x height RGBA texels, rows bottom-up as GL reads them.
    static unsigned TextureFromTexels(int width, int height, const std::vector<uint8_t>& rgba);

    std::unique_ptr<OffscreenContext> context;
    int width = 0;
    int height = 0;
};

// One quad over (-1, -1)..(1, 1) of the current matrices, texture 0..1 across.
void DrawTexturedSquare();

// Absolute path of the default data pack built with the project.
std::string DefaultDataFolder();
