/*
 * Draws the pack's 28 pictures procedurally: each number maps to one routine that either shades
 * every texel from its screen position or builds a distance mask and glows it. Shapes are joined
 * by taking fmin of their distances, so the nearest stroke decides each texel. PictureSpecs fixes
 * each picture's size, compression and bit depth, ComposePicture runs the routine and then derives
 * alpha for the 32-bit entries, and PictureFileName gives the name the result is stored under.
 */
#include "pictures.h"

#include <cmath>
#include <cstdio>

#include "canvas.h"
#include "picture_kit.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kCentreX = kScreenWidth / 2;
constexpr float kCentreY = kScreenHeight / 2;

const Rgb kWhite{1.0f, 1.0f, 1.0f};
const Rgb kCyan{0.2f, 0.85f, 1.0f};
const Rgb kIce{0.75f, 0.95f, 1.0f};
const Rgb kMagenta{1.0f, 0.2f, 0.75f};
const Rgb kOrange{1.0f, 0.5f, 0.1f};
const Rgb kGold{1.0f, 0.85f, 0.35f};
const Rgb kViolet{0.55f, 0.3f, 1.0f};
const Rgb kGreen{0.3f, 1.0f, 0.55f};

// Builds a TextStyle from face, height and tracking, leaving its other fields at their defaults.
TextStyle Style(Face face, float height, float tracking = 0.0f)
{
    TextStyle style;
    style.face = face;
    style.height = height;
    style.tracking = tracking;
    return style;
}

// Nebula sky, seamless in both directions: it wraps around the sky sphere
// and repeats along the box tunnel.
void Nebula(Canvas& c)
{
    // u and v run from 0 to 6 across the screen; the veins layer uses 1.5 times that scale and
    // passes 9 where the other two calls pass 6.
    c.Shade([](float sx, float sy) {
        const float u = sx / kScreenWidth * 6, v = sy / kScreenHeight * 6;
        const float cloud = Fractal(u, v, 6, 6, 5, 11);
        const float tint = Fractal(u + 3.1f, v + 1.7f, 6, 6, 3, 23);
        // Folding the noise as 1 - |2f - 1| peaks where it crosses 0.5, and the power of 8 below
        // narrows those ridges: 0.9 becomes about 0.43, 0.7 about 0.06.
        const float veins = 1.0f - std::fabs(Fractal(u * 1.5f, v * 1.5f, 9, 9, 4, 37) * 2 - 1);
        // Cloud values under 0.3 leave only the deep background colour; above 0.85 the gas has its
        // full 0.9 weight.
        const float density = std::pow(Smoothstep(0.3f, 0.85f, cloud), 1.5f);
        const Rgb deep{0.015f, 0.02f, 0.07f};
        const Rgb gas = Mix({0.45f, 0.12f, 0.6f}, {0.05f, 0.45f, 0.6f}, Smoothstep(0.35f, 0.65f, tint));
        return deep + gas * (density * 0.9f) + Rgb{1.0f, 0.6f, 0.8f} * (std::pow(veins, 8.0f) * density * 0.6f);
    });
    // With seed 5, about 0.6% of texels become stars if the hash is evenly spread.
    Stars(c, 0.006f, 5);
}

// Corner brackets and rules of a head-up display; the middle stays black.
void HudFrame(Canvas& c)
{
    // Each corner at margin 28 gets two 70-long arms pointing toward the centre; the corner at
    // (28, 28) gets arms to (98, 28) and (28, 98).
    const Mask frame = ShapeMask(c, [](float x, float y) {
        float d = 1e9f;
        const float m = 28, len = 70, w = 1.6f;
        for (float cx : {m, kScreenWidth - m})
            for (float cy : {m, kScreenHeight - m}) {
                const float dx = cx < kCentreX ? len : -len, dy = cy < kCentreY ? len : -len;
                d = std::fmin(d, SegmentDistance(x, y, cx, cy, cx + dx, cy, w));
                d = std::fmin(d, SegmentDistance(x, y, cx, cy, cx, cy + dy, w));
            }
        d = std::fmin(d, SegmentDistance(x, y, 140, 28, 500, 28, 0.6f));
        d = std::fmin(d, SegmentDistance(x, y, 140, 452, 500, 452, 0.6f));
        // Nineteen ticks 20 apart cover x 140 to 500; every sixth one (140, 260, 380, 500) is 10
        // long, the rest 5, all pointing inward from the rules at y 28 and 452.
        for (int i = 0; i <= 18; ++i) {
            const float tx = 140 + i * 20.0f, h = i % 6 == 0 ? 10.0f : 5.0f;
            d = std::fmin(d, SegmentDistance(x, y, tx, 452 - h, tx, 452, 0.6f));
            d = std::fmin(d, SegmentDistance(x, y, tx, 28, tx, 28 + h, 0.6f));
        }
        return d;
    });
    GlowShape(c, frame, kIce, kCyan, 14, 1.2f);
    GlowText(c, "korvath", 96, 434, Style(Face::Mono, 11, 3), kIce, kCyan, kCyan, 8, 0.8f);
    GlowText(c, "vexilor", 548, 46, Style(Face::Mono, 11, 3), kIce, kCyan, kCyan, 8, 0.8f);
}

void SpeedWord(Canvas& c)
{
    Mask lines = c.NewMask();
    for (int y = 0; y < c.height; ++y) {
        const float row = c.ScreenY(y);
        // Rows are grouped into bands 6 screen units tall; a band is drawn only when its hash is
        // at least 0.7, and only in its first 2 units, which leaves thin streaks with dark gaps
        // between them.
        const int band = static_cast<int>(row / 6);
        const float lit = Hash01(static_cast<uint32_t>(band), 0, 91);
        if (lit < 0.7f || std::fmod(row, 6.0f) > 2.0f) continue;
        // Since lit is at least 0.7 here, a streak starts between 0 and 300 and is 330 to 420
        // long.
        const float start = Hash01(static_cast<uint32_t>(band), 1, 91) * 300, length = 120 + lit * 300;
        for (int x = 0; x < c.width; ++x) {
            const float sx = c.ScreenX(x);
            // A half-sine profile: 0 at both ends of the streak and 0.5 at its middle.
            if (sx > start && sx < start + length) lines.at(x, y) = 0.5f * std::sin((sx - start) / length * kPi);
        }
    }
    c.Add(lines, kOrange, 0.8f);
    GlowText(c, "korvath", kCentreX, kCentreY, Style(Face::SansBold, 96, 4), kWhite, kGold, kOrange, 26, 1.3f);
}

void FlashBurst(Canvas& c)
{
    c.Shade([](float sx, float sy) {
        const float dx = sx - kCentreX, dy = sy - kCentreY;
        // r is the distance from the centre over 400, so r = 1 at 400 units; the white core
        // exp(-9r²) has fallen to about 0.1 at r = 0.5.
        const float r = std::hypot(dx, dy) / 400, a = std::atan2(dy, dx);
        // The product of two cosines of the angle gives 16 main rays broken up by a 5-fold
        // pattern, remapped from -1..1 to 0..1.
        const float rays = 0.5f + 0.5f * std::cos(a * 16) * std::cos(a * 5 + 1);
        const float core = std::exp(-r * r * 9);
        return Mix({0.5f, 0.05f, 0.1f}, {1.0f, 0.55f, 0.15f}, rays * (1 - r)) * (1.2f - r) + kWhite * core;
    });
    const Mask word = TextMask(c, "vexilor", kCentreX, kCentreY, Style(Face::SansBold, 110, 6));
    c.Add(Blur(word, 30), {1, 1, 0.9f}, 0.7f);
    // The word goes over its own blurred glow in a near-black colour, so it reads as a dark
    // cut-out against the burst.
    c.Over(word, {0.08f, 0.0f, 0.05f});
}

void Rings(Canvas& c)
{
    const Mask rings = ShapeMask(c, [](float x, float y) {
        float d = 1e9f;
        for (int i = 1; i <= 6; ++i)
            d = std::fmin(d, RingDistance(x, y, kCentreX, kCentreY, i * 38.0f, i == 6 ? 2.5f : 1.2f));
        const float a = std::atan2(y - kCentreY, x - kCentreX), r = std::hypot(x - kCentreX, y - kCentreY);
        // remainder(a, π/12) is the angle to the nearest of 24 spokes; times r it becomes a
        // distance along the arc, so a spoke is 2 units wide at any radius. Spokes are kept only
        // between radii 240 and 300.
        const float spoke = std::fabs(std::remainder(a, kPi / 12)) * r - 1.0f;
        if (r > 240 && r < 300) d = std::fmin(d, spoke);
        return d;
    });
    GlowShape(c, rings, kIce, {0.2f, 0.5f, 1.0f}, 12, 1.0f);
}

void Presents(Canvas& c)
{
    GlowText(c, "korvath", kCentreX, 215, Style(Face::SansBold, 64, 10), kWhite, {1.0f, 0.6f, 0.9f}, kMagenta, 20,
             1.2f);
    // Two rules at y 268, from 130 to 290 and from 350 to 510, leave a 60-unit gap between them.
    const Mask rule = ShapeMask(c, [](float x, float y) {
        return std::fmin(SegmentDistance(x, y, 130, 268, 290, 268, 0.8f),
                         SegmentDistance(x, y, 350, 268, 510, 268, 0.8f));
    });
    GlowShape(c, rule, kWhite, kMagenta, 10);
    GlowText(c, "presents", kCentreX, 300, Style(Face::SansLight, 26, 12), kWhite, kWhite, kMagenta, 10, 0.8f);
}

void Sun(Canvas& c)
{
    const float cy = 230, radius = 150;
    const Mask disc = ShapeMask(c, [&](float x, float y) {
        float d = CircleDistance(x, y, kCentreX, cy, radius);
        // Horizontal slits through the lower half, widening downwards.
        const float below = y - (cy + 10);
        if (below > 0) {
            // Below y = cy + 10 the disc is cut every 22 units by a slit whose width grows as 2 +
            // 9·below/radius; at below = 100 the slit is 8 wide.
            const float period = 22, gap = 2 + below / radius * 9;
            const float local = std::fmod(below, period);
            // Inside a slit, gap/2 - |local - gap/2| is positive, the distance to the nearer slit
            // edge, and fmax with the disc distance makes that point count as outside the disc.
            if (local < gap) d = std::fmax(d, gap * 0.5f - std::fabs(local - gap * 0.5f));
        }
        return d;
    });
    c.Add(Blur(disc, 40), {1.0f, 0.3f, 0.4f}, 0.9f);
    // The fill runs from yellow at the disc's top (y 80) to pink at its bottom (y 380).
    c.OverShaded(disc, [&](float, float y) {
        return Mix({1.0f, 0.95f, 0.4f}, {1.0f, 0.15f, 0.55f}, Smoothstep(cy - radius, cy + radius, y));
    });
    GlowText(c, "vexilor", kCentreX, 420, Style(Face::SansBold, 34, 14), kWhite, kGold, kOrange, 12, 0.9f);
}

void ViewFinder(Canvas& c)
{
    const Mask lines = ShapeMask(c, [](float x, float y) {
        // Taking the absolute box distance and subtracting 0.8 turns the filled box into an
        // outline 0.8 either side of its edge.
        float d = std::fabs(BoxDistance(x, y, kCentreX, kCentreY, 296, 216)) - 0.8f;
        // Four crosshair arms reach from 12 to 40 units off the centre, leaving the centre itself
        // open.
        d = std::fmin(d, SegmentDistance(x, y, kCentreX - 40, kCentreY, kCentreX - 12, kCentreY, 0.8f));
        d = std::fmin(d, SegmentDistance(x, y, kCentreX + 12, kCentreY, kCentreX + 40, kCentreY, 0.8f));
        d = std::fmin(d, SegmentDistance(x, y, kCentreX, kCentreY - 40, kCentreX, kCentreY - 12, 0.8f));
        d = std::fmin(d, SegmentDistance(x, y, kCentreX, kCentreY + 12, kCentreX, kCentreY + 40, 0.8f));
        // Dots of radius 4 at the four points from (24, 24) to (616, 456).
        for (float cx : {24.0f, 616.0f})
            for (float cy : {24.0f, 456.0f}) d = std::fmin(d, CircleDistance(x, y, cx, cy, 4));
        return d;
    });
    GlowShape(c, lines, kWhite, kMagenta, 12, 1.1f);
    GlowText(c, "vexilor", 540, 430, Style(Face::Mono, 16, 6), kWhite, kWhite, kMagenta, 8);
    GlowText(c, "korvath", 100, 50, Style(Face::Mono, 16, 6), kWhite, kWhite, kMagenta, 8);
}

// Scan bands and a grid that repeat exactly in the vertical direction.
void ScanBands(Canvas& c)
{
    const int bands = 16;
    c.Shade([&](float sx, float sy) {
        // Half a band of offset puts a lit band across the wrap-around seam.
        const float v = sy / kScreenHeight * bands + 0.5f;
        // The band index wraps modulo 16: sy = 0 gives v = 0.5 and sy = kScreenHeight gives v =
        // 16.5, both band 0, which is why band 0's level is fixed at 0.9 instead of hashed.
        const int band = static_cast<int>(v) % bands;
        const float inBand = v - std::floor(v);
        const float level = band == 0 ? 0.9f : Hash01(static_cast<uint32_t>(band), 3, 17);
        // Bands with a level of 0.45 or less stay dark; lit ones ramp up over the first 12% of the
        // band and down over the last 30%.
        const float bar = level > 0.45f ? Smoothstep(0.0f, 0.12f, inBand) * Smoothstep(1.0f, 0.7f, inBand) : 0.0f;
        // 24 narrow vertical columns: the cosine raised to the 20th power is near zero except
        // close to each peak.
        const float columns = std::pow(0.5f + 0.5f * std::cos(sx / kScreenWidth * 2 * kPi * 24), 20.0f);
        const float grain = Fractal(sx / kScreenWidth * 16, sy / kScreenHeight * 4, 16, 4, 3, 29);
        const float light = bar * level * (0.6f + 0.6f * grain) + columns * 0.35f * grain;
        return Mix({1.0f, 0.35f, 0.1f}, {1.0f, 0.95f, 0.8f}, light * 0.8f) * light;
    });
}

void Credit(Canvas& c, const char* title, const char* line, Rgb hue)
{
    // The title's lower colour lies 60% of the way from white to hue; the rule from x 170 to 470
    // and the smaller line below glow in the same hue.
    GlowText(c, title, kCentreX, 205, Style(Face::SansBold, 78, 6), kWhite, Mix(kWhite, hue, 0.6f), hue, 24, 1.2f);
    const Mask rule = ShapeMask(c, [](float x, float y) { return SegmentDistance(x, y, 170, 262, 470, 262, 0.7f); });
    GlowShape(c, rule, kWhite, hue, 10);
    GlowText(c, line, kCentreX, 292, Style(Face::Sans, 20, 5), kWhite, kWhite, hue, 8, 0.8f);
}

void Equaliser(Canvas& c)
{
    const int bars = 24;
    const Mask shape = ShapeMask(c, [&](float x, float y) {
        // The screen is split into 24 slots; slot i's bar height is a fixed function of i between
        // 40 and 170 units, so every build draws the same bars.
        const float slot = kScreenWidth / bars;
        const int i = static_cast<int>(x / slot);
        const float h = 40 + 130 * std::pow(0.5f + 0.5f * std::sin(i * 0.9f) * std::cos(i * 0.37f + 1), 1.5f);
        const float cx = (i + 0.5f) * slot;
        // Boxes are given as a centre and half-extents: the tall bar spans y 470 - h to 470, and
        // the short one, 0.3 of its height, hangs from y 10; both are 0.64 of a slot wide.
        const float bottom = BoxDistance(x, y, cx, 470 - h * 0.5f, slot * 0.32f, h * 0.5f);
        const float top = BoxDistance(x, y, cx, 10 + h * 0.15f, slot * 0.32f, h * 0.15f);
        // Segmented like a level meter.
        const float segment = std::fabs(std::fmod(470 - y, 10.0f) - 5.0f) - 3.5f;
        return std::fmax(std::fmin(bottom, top), -segment);
    });
    c.Add(Blur(shape, 14), {0.2f, 0.9f, 0.6f}, 0.9f);
    // Green at the base turns cyan by y 280, and the hanging bars above y 80 are drawn at half
    // strength.
    c.OverShaded(shape,
                 [](float, float y) { return Mix(kGreen, kCyan, Smoothstep(470, 280, y)) * (y < 80 ? 0.5f : 1.0f); });
}

void Onward(Canvas& c)
{
    const Mask rings = ShapeMask(c, [](float x, float y) {
        float d = 1e9f;
        // Five thin concentric rings from radius 150 to 254, 26 apart.
        for (int i = 0; i < 5; ++i) d = std::fmin(d, RingDistance(x, y, kCentreX, kCentreY, 150 + i * 26.0f, 0.9f));
        return d;
    });
    GlowShape(c, rings, {0.6f, 0.8f, 1.0f}, kViolet, 16, 0.9f);
    GlowText(c, "onward", kCentreX, kCentreY, Style(Face::SansLight, 50, 16), kWhite, kIce, kViolet, 18, 1.2f);
}

void TheEnd(Canvas& c)
{
    GlowText(c, "the end", kCentreX, 220, Style(Face::SerifBold, 84, 4), kWhite, kGold, kOrange, 30, 1.2f);
    GlowText(c, "vexilor  -  korvath", kCentreX, 300, Style(Face::Sans, 18, 6), kWhite, kWhite, kOrange, 8, 0.7f);
}

void Mandala(Canvas& c)
{
    c.Shade([](float sx, float sy) {
        const float dx = sx - kCentreX, dy = sy - kCentreY;
        const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        // |cos(6a)| has 12 lobes around the circle; adding 1.5·sin(0.03 r) to the angle twists
        // them as the radius grows.
        const float petals = std::fabs(std::cos(a * 6 + std::sin(r * 0.03f) * 1.5f));
        const float rings = 0.5f + 0.5f * std::cos(r * 0.12f - petals * 3);
        // With its edges reversed, fade is 1 inside radius 60 and 0 beyond 260; the Smoothstep(50,
        // 0, r) term below adds a solid bright centre within 50 units.
        const float fade = Smoothstep(260, 60, r);
        const float light = std::pow(petals * rings, 1.5f) * fade + Smoothstep(50, 0, r);
        // Colour moves from magenta to gold with radius where the petals are strong; the factor
        // 2.2 lets the bright parts exceed 1.
        return Mix(kMagenta, kGold, Smoothstep(0, 200, r) * petals) * light * 2.2f;
    });
}

void Title(Canvas& c)
{
    GlowText(c, "vexilor", kCentreX, 215, Style(Face::SansBold, 110, 4), kWhite, kCyan, {0.1f, 0.5f, 1.0f}, 34, 1.4f);
    GlowText(c, "korvath", kCentreX, 318, Style(Face::SansLight, 24, 20), kWhite, kWhite, kCyan, 10, 0.8f);
}

void Streaks(Canvas& c)
{
    Mask streaks = c.NewMask();
    for (int y = 0; y < c.height; ++y) {
        const float sy = c.ScreenY(y);
        for (int x = 0; x < c.width; ++x) {
            const float sx = c.ScreenX(x);
            const int row = static_cast<int>(sy / 3);
            // Rows 3 units tall each hash a seed, a centre anywhere across the screen and a length
            // of 40 to 300; only rows with a seed above 0.55 carry a streak, peaking at 0.96 for
            // seed 1 and 0.24 for seed 0.55.
            const float seed = Hash01(static_cast<uint32_t>(row), 0, 41);
            const float centre = Hash01(static_cast<uint32_t>(row), 1, 41) * kScreenWidth;
            const float length = 40 + seed * 260;
            // along falls linearly from 1 at the centre to 0 at length units away; squaring it
            // sharpens the middle.
            const float along = 1 - std::fabs(sx - centre) / length;
            if (seed > 0.55f && along > 0) streaks.at(x, y) = along * along * (seed - 0.4f) * 1.6f;
        }
    }
    const Mask soft = Blur(streaks, 3);
    // Max keeps the sharp streak where it outshines its 3-unit blur and the blur elsewhere, a
    // crisp core with a soft edge; the wide 30-unit blur below adds a violet haze.
    c.Add(Max(streaks, soft), {0.55f, 0.75f, 1.0f}, 1.2f);
    c.Add(Blur(streaks, 30), kViolet, 1.5f);
}

void Arcs(Canvas& c)
{
    const Mask arcs = ShapeMask(c, [](float x, float y) {
        float d = 1e9f;
        // Four rings around (470, 260) with radii 90 to 255 and stroke widths growing from 1.2 to
        // 3.6.
        for (int i = 0; i < 4; ++i) d = std::fmin(d, RingDistance(x, y, 470, 260, 90 + i * 55.0f, 1.2f + i * 0.8f));
        for (int i = 0; i < 9; ++i) {
            const float lx = 40 + i * 34.0f;
            d = std::fmin(d, SegmentDistance(x, y, lx, 60 + i * 12.0f, lx, 420 - i * 12.0f, 1.0f));
        }
        return d;
    });
    GlowShape(c, arcs, kWhite, {1.0f, 0.7f, 0.7f}, 14, 1.0f);
}

void GridHorizon(Canvas& c)
{
    const float horizon = 250;
    c.Shade([&](float sx, float sy) {
        if (sy < horizon) {
            // Above the horizon the sky ramps from near black to purple on a cubic curve, staying
            // dark until close to the horizon.
            const float h = Smoothstep(0, horizon, sy);
            return Mix({0.01f, 0.0f, 0.04f}, {0.35f, 0.03f, 0.3f}, h * h * h);
        }
        // depth runs from 0 at the horizon to 1 at the bottom edge; dividing by depth + 0.02 gives
        // a distance z of 50 at the horizon and about 0.98 at the bottom, and spreads gx the same
        // way so the columns converge on the centre.
        const float depth = (sy - horizon) / (kScreenHeight - horizon);
        const float z = 1.0f / (depth + 0.02f);
        const float gx = (sx - kCentreX) / (depth + 0.02f) / 60;
        // Both are triangle waves that reach 1 on a grid line and 0 midway between lines: z lines
        // come every 0.5 of z, x lines every 60·(depth + 0.02) screen units.
        const float lineZ = std::fabs(std::fmod(z * 2, 1.0f) - 0.5f) * 2;
        const float lineX = std::fabs(std::fmod(std::fabs(gx), 1.0f) - 0.5f) * 2;
        // The threshold for a line rises from 0.9 at the horizon to 0.99 at the bottom, and the
        // grid fades in over the first 15% of depth, where the lines crowd together.
        const float sharp = 0.9f + depth * 0.09f;
        const float grid = Smoothstep(sharp, 1.0f, std::fmax(lineZ, lineX)) * Smoothstep(0.0f, 0.15f, depth);
        return Mix({0.04f, 0.0f, 0.06f}, {0.12f, 0.0f, 0.15f}, depth) + Rgb{1.0f, 0.25f, 0.85f} * grid;
    });
    const Mask horizonLine =
        ShapeMask(c, [&](float x, float y) { return SegmentDistance(x, y, -10, horizon, 650, horizon, 1.0f); });
    GlowShape(c, horizonLine, {1.0f, 0.8f, 1.0f}, kMagenta, 30, 1.2f);
    Stars(c, 0.002f, 61, 0.7f);
}

void PolygonBeat(Canvas& c, int sides, float rotation, Rgb hue, int count, float spacing)
{
    const Mask shape = ShapeMask(c, [&](float x, float y) {
        float d = 1e9f;
        // count outlines of one polygon, the radius shrinking by spacing and the rotation growing
        // by 0.15 each; picture 23, a triangle with spacing 34, gets radii 190, 156 and 122.
        for (int i = 0; i < count; ++i)
            d = std::fmin(d, std::fabs(RegularPolygonDistance(x, y, kCentreX, kCentreY, 190 - i * spacing, sides,
                                                              rotation + i * 0.15f)) -
                                 1.8f);
        return d;
    });
    GlowShape(c, shape, kWhite, hue, 22, 1.3f);
}

void CrossBeat(Canvas& c)
{
    const Mask shape = ShapeMask(c, [](float x, float y) {
        float d = 1e9f;
        for (int i = -2; i <= 2; ++i) {
            const float o = i * 30.0f;
            // Five parallel pairs of diagonals 30 apart form an X; the stroke width falls from 2.0
            // for the middle pair to 1.5 and then 1.0 for the outer pairs.
            d = std::fmin(d, SegmentDistance(x, y, 140 + o, 40, 500 + o, 440, 2.0f - std::abs(i) * 0.5f));
            d = std::fmin(d, SegmentDistance(x, y, 500 + o, 40, 140 + o, 440, 2.0f - std::abs(i) * 0.5f));
        }
        return d;
    });
    GlowShape(c, shape, kWhite, kCyan, 20, 1.2f);
}

void CircleBeat(Canvas& c)
{
    const Mask shape = ShapeMask(c, [](float x, float y) {
        float d = 1e9f;
        for (int i = 0; i < 7; ++i)
            d = std::fmin(d, RingDistance(x, y, kCentreX, kCentreY, 30 + i * 30.0f, 1.0f + (i % 3)));
        return d;
    });
    GlowShape(c, shape, kWhite, kMagenta, 20, 1.2f);
}

void HexBeat(Canvas& c)
{
    PolygonBeat(c, 6, 0.0f, kOrange, 3, 28);
    GlowText(c, "vexilor", kCentreX, kCentreY, Style(Face::SansBold, 40, 10), kWhite, kGold, kOrange, 14, 1.0f);
}

void Starburst(Canvas& c)
{
    const Mask shape = ShapeMask(c, [](float x, float y) {
        const float dx = x - kCentreX, dy = y - kCentreY;
        const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        // atan2 gives -π..π, so a/(2π)·48 + 24.5 floors to a ray index from 0 to 48; each ray
        // hashes its own length, from 80 to 300.
        const int ray = static_cast<int>(std::floor(a / (2 * kPi) * 48 + 24.5f));
        const float length = 80 + 220 * Hash01(static_cast<uint32_t>(ray), 0, 7);
        // As in Rings, the angle to the nearest of 48 directions times r is the distance across a
        // ray; the width tapers from 1.5 near the centre to 0 at the ray's length.
        const float across = std::fabs(std::remainder(a, 2 * kPi / 48)) * r;
        const float width = 1.5f * (1 - r / length);
        // Outside the band from radius 30 to the ray's length the distance is at least 1, so
        // nothing there lies inside the shape.
        return r > 30 && r < length ? across - width : std::fmin(1e3f, std::fabs(r - 30) + 1);
    });
    GlowShape(c, shape, kWhite, {0.4f, 0.6f, 1.0f}, 18, 1.3f);
    // A small disc of radius 14 with a wider 40-unit glow fills the middle, inside the rays' inner
    // radius of 30.
    const Mask core = ShapeMask(c, [](float x, float y) { return CircleDistance(x, y, kCentreX, kCentreY, 14); });
    GlowShape(c, core, kWhite, {0.5f, 0.7f, 1.0f}, 40, 1.5f);
}

} // namespace

const std::vector<PictureSpec>& PictureSpecs()
{
    // Built once on the first call; entries are in number order, so entry n - 1 describes picture
    // n. Pictures 4, 9 and 16 are stored at 256, the rest at 512, and eleven are 32-bit.
    static const std::vector<PictureSpec> specs = {
        {1, 512, false, 24}, {2, 512, true, 32},   {3, 512, true, 32},   {4, 256, false, 24}, {5, 512, true, 24},
        {6, 512, true, 24},  {7, 512, true, 24},   {8, 512, true, 32},   {9, 256, false, 24}, {10, 512, true, 24},
        {11, 512, true, 24}, {12, 512, true, 32},  {13, 512, true, 24},  {14, 512, true, 32}, {15, 512, true, 24},
        {16, 256, true, 24}, {17, 512, false, 24}, {18, 512, false, 32}, {19, 512, true, 24}, {20, 512, false, 32},
        {21, 512, true, 32}, {22, 512, false, 24}, {23, 512, true, 24},  {24, 512, true, 32}, {25, 512, false, 24},
        {26, 512, true, 32}, {27, 512, true, 24},  {28, 512, false, 32},
    };
    return specs;
}

Picture ComposePicture(const PictureSpec& spec)
{
    // The canvas is square at the stored size whatever the screen's aspect; a number outside 1..28
    // falls to the default and gets no drawing.
    Canvas c(spec.size, spec.size);
    switch (spec.number) {
    case 1: Nebula(c); break;
    case 2: HudFrame(c); break;
    case 3: SpeedWord(c); break;
    case 4: FlashBurst(c); break;
    case 5: Rings(c); break;
    case 6: Presents(c); break;
    case 7: Sun(c); break;
    case 8: ViewFinder(c); break;
    case 9: ScanBands(c); break;
    case 10: Credit(c, "code", "korvath", kCyan); break;
    case 11: Credit(c, "graphics", "korvath", kMagenta); break;
    case 12: Credit(c, "music", "korvath", kGold); break;
    case 13: Credit(c, "greetings", "to every crew on every screen", kGreen); break;
    case 14: Credit(c, "vexilor", "a korvath production", kViolet); break;
    case 15: Equaliser(c); break;
    case 16: Onward(c); break;
    case 17: TheEnd(c); break;
    case 18: Mandala(c); break;
    case 19: Title(c); break;
    case 20: Streaks(c); break;
    case 21: Arcs(c); break;
    case 22: GridHorizon(c); break;
    case 23: PolygonBeat(c, 3, -kPi / 2, kGold, 3, 34); break;
    case 24: CrossBeat(c); break;
    case 25: CircleBeat(c); break;
    case 26: PolygonBeat(c, 4, kPi / 4, kGreen, 4, 30); break;
    case 27: HexBeat(c); break;
    case 28: Starburst(c); break;
    default: break;
    }
    // Pictures drawn with the alpha blend need alpha where they are lit; the
    // rest carry the same alpha so that the pack exercises the 32-bit reader.
    if (spec.bits == 32)
        AlphaFromBrightness(c, spec.number == 3 || spec.number == 20 ? 1.4f : spec.number == 18 ? 2.0f : 1.0f);
    return c.ToPicture();
}

std::string PictureFileName(int number)
{
    char name[16];
    // Two-digit zero-padded names: 7 gives 07.tga; the 16-byte buffer fits even the longest 32-bit
    // int, -2147483648.tga, with its terminator.
    std::snprintf(name, sizeof name, "%02d.tga", number);
    return name;
}
