#pragma once
#include <string>

#include "canvas.h"
#include "lettering.h"

// Lettering with a two-tone vertical gradient fill and a soft coloured glow.
void GlowText(Canvas& canvas, const std::string& text, float cx, float cy, const TextStyle& style, Rgb top, Rgb bottom,
              Rgb glow, float glowRadius = 18.0f, float glowGain = 1.0f);

// A glowing line drawing: the shape in `core`, a halo in `glow`.
void GlowShape(Canvas& canvas, const Mask& shape, Rgb core, Rgb glow, float glowRadius, float glowGain = 1.0f);

// Scattered stars of varied brightness; `density` is the share of texels lit.
void Stars(Canvas& canvas, float density, uint32_t seed, float brightness = 1.0f);

// For pictures drawn with the alpha blend: alpha follows the brightest channel.
void AlphaFromBrightness(Canvas& canvas, float gain = 1.0f);
