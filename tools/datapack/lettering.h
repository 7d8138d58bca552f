#pragma once
#include <string>

#include "canvas.h"

enum class Face { Sans, SansBold, SansLight, Mono, SerifBold };

// Loads the DejaVu faces once; false (with a message) if a font file is missing.
bool LoadFaces(std::string* error);

struct TextStyle {
    Face face = Face::SansBold;
    float height = 60.0f;  // screen pixels from baseline to the top of a capital
    float tracking = 0.0f; // extra screen pixels between letters
    float widthScale = 1.0f;
};

// Coverage mask of a line of text whose box is centred on (cx, cy) in screen
// pixels, rasterised at the texture's own resolution.
Mask TextMask(const Canvas& canvas, const std::string& text, float cx, float cy, const TextStyle& style);
