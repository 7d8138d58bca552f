/*
 * Compound drawing helpers built on the canvas: glowing lettering and shapes, a hashed star field,
 * and an alpha channel taken from colour. The three drawing helpers add their blurred layers first
 * and the sharp layer last.
 */
#include "picture_kit.h"

#include <algorithm>
#include <cmath>

void GlowText(Canvas& canvas, const std::string& text, float cx, float cy, const TextStyle& style, Rgb top, Rgb bottom,
              Rgb glow, float glowRadius, float glowGain)
{
    const Mask mask = TextMask(canvas, text, cx, cy, style);
    canvas.Add(Blur(mask, glowRadius), glow, glowGain);
    // A tighter second halo at 0.3 of the radius and 0.7 of the gain; with the default radius 18
    // that is 5.4.
    canvas.Add(Blur(mask, glowRadius * 0.3f), glow, glowGain * 0.7f);
    // The gradient spans 0.55 of the text height either side of cy; for height 96 at cy 240 it
    // runs from y 187.2 (top colour) to 292.8 (bottom colour).
    const float y0 = cy - style.height * 0.55f, y1 = cy + style.height * 0.55f;
    canvas.OverShaded(mask, [&](float, float sy) { return Mix(top, bottom, Smoothstep(y0, y1, sy)); });
}

void GlowShape(Canvas& canvas, const Mask& shape, Rgb core, Rgb glow, float glowRadius, float glowGain)
{
    canvas.Add(Blur(shape, glowRadius), glow, glowGain);
    canvas.Add(Blur(shape, glowRadius * 0.25f), glow, glowGain * 0.6f);
    canvas.Add(shape, core);
}

void Stars(Canvas& canvas, float density, uint32_t seed, float brightness)
{
    Mask stars = canvas.NewMask();
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float h = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
            // A texel becomes a star when its first hash falls below density; a second hash with
            // seed + 1 sets its brightness between 0.2 and 1.0 times brightness, and squaring
            // favours the dim end.
            if (h < density) {
                const float b = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 1);
                stars.at(x, y) = brightness * (0.2f + 0.8f * b * b);
            }
        }
    canvas.Add(Blur(stars, 2.0f, true), {0.6f, 0.75f, 1.0f}, 2.5f);
    canvas.Add(stars, {0.9f, 0.95f, 1.0f});
}

void AlphaFromBrightness(Canvas& canvas, float gain)
{
    for (size_t i = 0; i < canvas.rgba.size(); i += 4) {
        const float* p = &canvas.rgba[i];
        // Alpha is the brightest channel times gain, capped at 1; a texel whose brightest channel
        // is 0.6 gets 0.84 with gain 1.4.
        canvas.rgba[i + 3] = std::min(1.0f, std::max({p[0], p[1], p[2]}) * gain);
    }
}
