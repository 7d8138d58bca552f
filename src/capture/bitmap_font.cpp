/*
 * Draws text from a fixed table of 5x7 glyphs into an RGBA buffer. Each character is found by a
 * linear search of the table. Every set bit becomes a scale x scale square of the colour, tested
 * against the clip pixel by pixel. TextWidth uses the same advance, so callers can size a band
 * before drawing into it.
 */
#include "capture/bitmap_font.h"

#include <algorithm>

namespace {
struct Glyph {
    char c;
    uint8_t rows[GlyphHeight]; // bit 4 is the leftmost column
};

// clang-format off
constexpr Glyph Glyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'g', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
};
// clang-format on

const Glyph* FindGlyph(char c)
{
    // A character not in the table, space included, gives null.
    for (const Glyph& glyph : Glyphs)
        if (glyph.c == c) return &glyph;
    return nullptr;
}
}

int TextWidth(const std::string& text, int scale)
{
    if (text.empty()) return 0;
    // Each character advances 6 pixels, but the gap column after the last one is not counted. "12"
    // at scale 2 is (2 * 6 - 1) * 2 = 22 pixels.
    return (static_cast<int>(text.size()) * GlyphAdvance - (GlyphAdvance - GlyphWidth)) * scale;
}

void DrawText(uint8_t* rgba, int width, int height, int x, int y, const std::string& text, int scale,
              const uint8_t colour[3], PixelRect clip)
{
    // The clip is narrowed to the image first, so the per-pixel tests below also keep every write
    // inside the buffer, whatever x and y are.
    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, width);
    clip.y1 = std::min(clip.y1, height);
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = FindGlyph(text[i]);
        if (!glyph) continue;
        // The advance counts every character, drawn or skipped, so a missing glyph or a space
        // leaves a blank cell of the same width.
        const int left = x + static_cast<int>(i) * GlyphAdvance * scale;
        for (int row = 0; row < GlyphHeight; ++row) {
            for (int column = 0; column < GlyphWidth; ++column) {
                // 0x10 >> column tests bit 4 for column 0, down to bit 0 for column 4, matching
                // the table's leftmost-bit order.
                if (!(glyph->rows[row] & (0x10 >> column))) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    const int py = y + row * scale + dy;
                    if (py < clip.y0 || py >= clip.y1) continue;
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px = left + column * scale + dx;
                        if (px < clip.x0 || px >= clip.x1) continue;
                        uint8_t* p = rgba + (static_cast<size_t>(py) * width + px) * 4;
                        p[0] = colour[0];
                        p[1] = colour[1];
                        p[2] = colour[2];
                        // Only pixels under set bits are written, and they are made opaque; every
                        // other pixel keeps what the image already held.
                        p[3] = 255;
                    }
                }
            }
        }
    }
}
