/*
 * Loads the DejaVu font files into memory and rasterises lines of text into Masks with
 * stb_truetype. LoadFaces must succeed before TextMask runs, since TextMask reads the parsed font
 * info without checking it. gFaces is indexed by the Face enum, so its entries must keep that
 * enum's order. TextMask sizes glyphs by the cap height of 'H', lays out pen positions with
 * kerning and tracking, centres the line, and draws each glyph at subpixel precision.
 */
#include "lettering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace {

// data must stay alive and unmoved while info is used, because stbtt_InitFont keeps a pointer into
// it.
struct LoadedFace {
    const char* file;
    const char* package; // the Debian package that holds it
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

LoadedFace gFaces[] = {
    {"DejaVuSans.ttf", "fonts-dejavu-core", {}, {}},
    {"DejaVuSans-Bold.ttf", "fonts-dejavu-core", {}, {}},
    {"DejaVuSans-ExtraLight.ttf", "fonts-dejavu-extra", {}, {}},
    {"DejaVuSansMono.ttf", "fonts-dejavu-core", {}, {}},
    {"DejaVuSerif-Bold.ttf", "fonts-dejavu-core", {}, {}},
};

// Appends the file in 64 KiB chunks; an empty file fails just like a missing one.
bool ReadFile(const std::string& path, std::vector<unsigned char>* data)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data->insert(data->end(), chunk, chunk + got);
    std::fclose(file);
    return !data->empty();
}

} // namespace

bool LoadFaces(std::string* error)
{
    for (LoadedFace& face : gFaces) {
        // Faces that are already loaded are skipped, so a later call only retries the ones that
        // failed.
        if (!face.data.empty()) continue;
        const std::string path = std::string(DATAPACK_FONT_DIR) + "/" + face.file;
        if (!ReadFile(path, &face.data) ||
            !stbtt_InitFont(&face.info, face.data.data(), stbtt_GetFontOffsetForIndex(face.data.data(), 0))) {
            *error = "cannot read the font " + path + " (install " + face.package + ")";
            // Clearing data lets a later call try this face again; loading stops at the first face
            // that fails.
            face.data.clear();
            return false;
        }
    }
    return true;
}

Mask TextMask(const Canvas& canvas, const std::string& text, float cx, float cy, const TextStyle& style)
{
    Mask mask = canvas.NewMask();
    const stbtt_fontinfo& font = gFaces[static_cast<int>(style.face)].info;
    const float texelsX = canvas.width / kScreenWidth, texelsY = canvas.height / kScreenHeight;

    int x0, y0, x1, y1;
    stbtt_GetCodepointBox(&font, 'H', &x0, &y0, &x1, &y1);
    // Cap height in font units is the top of 'H' above the baseline. The scales map it to
    // style.height screen pixels and then to texels, and widthScale stretches only horizontally.
    const float capHeight = static_cast<float>(y1);
    const float scaleY = style.height / capHeight * texelsY;
    const float scaleX = style.height / capHeight * texelsX * style.widthScale;

    // Pen positions in texels, then the whole line is centred.
    std::vector<float> penX;
    float pen = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        penX.push_back(pen);
        int advance, bearing;
        // Each byte of text is taken as one codepoint.
        stbtt_GetCodepointHMetrics(&font, text[i], &advance, &bearing);
        pen += advance * scaleX + style.tracking * texelsX;
        if (i + 1 < text.size()) pen += stbtt_GetCodepointKernAdvance(&font, text[i], text[i + 1]) * scaleX;
    }
    // Tracking was added after every letter, so removing it once after the last letter means it
    // only widens the gaps between letters.
    pen -= style.tracking * texelsX;
    const float originX = cx * texelsX - pen * 0.5f;
    // Y grows downward, so the baseline sits half a cap height below cy, which centres capitals on
    // it.
    const float baseline = cy * texelsY + capHeight * scaleY * 0.5f;

    for (size_t i = 0; i < text.size(); ++i) {
        const float gx = originX + penX[i];
        // The fractional parts become subpixel shifts, so the bitmap is placed at whole texels
        // without losing position.
        const float shiftX = gx - std::floor(gx), shiftY = baseline - std::floor(baseline);
        int bx0, by0, bx1, by1;
        stbtt_GetCodepointBitmapBoxSubpixel(&font, text[i], scaleX, scaleY, shiftX, shiftY, &bx0, &by0, &bx1, &by1);
        const int w = bx1 - bx0, h = by1 - by0;
        // Glyphs with no ink, such as a space, only advance the pen.
        if (w <= 0 || h <= 0) continue;
        std::vector<unsigned char> glyph(static_cast<size_t>(w) * h);
        stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), w, h, w, scaleX, scaleY, shiftX, shiftY, text[i]);
        const int left = static_cast<int>(std::floor(gx)) + bx0, top = static_cast<int>(std::floor(baseline)) + by0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int tx = left + x, ty = top + y;
                if (tx < 0 || ty < 0 || tx >= mask.width || ty >= mask.height) continue;
                // Overlapping glyphs combine by maximum rather than sum, so coverage stays at most
                // 1.
                mask.at(tx, ty) = std::max(mask.at(tx, ty), glyph[static_cast<size_t>(y) * w + x] / 255.0f);
            }
    }
    return mask;
}
