#pragma once
// A tiny built-in 5x7 font (digits, '.', ':', '-', '/', space and the letters
// of "seg", "fps", "paused", "seeking") for labelling pictures without a font library.
#include <cstdint>
#include <string>

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;
constexpr int GlyphAdvance = 6;

int TextWidth(const std::string& text, int scale);

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
};

// Draws text with its top-left corner at (x, y) into a top-down RGBA image,
// each font pixel a scale x scale square, clipped to clip (and the image).
// Characters the font lacks are left blank.
void DrawText(uint8_t* rgba, int width, int height, int x, int y, const std::string& text, int scale,
              const uint8_t colour[3], PixelRect clip);
