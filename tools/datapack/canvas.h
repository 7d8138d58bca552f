#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

// Pictures are composed in the show's 640 x 480 overlay space (origin top left)
// and sampled into a power-of-two texture that the show stretches over it, so
// shapes and lettering keep their proportions on screen.
constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;

struct Rgb {
    float r, g, b;
};

Rgb operator*(Rgb c, float k);
Rgb operator+(Rgb a, Rgb b);
Rgb Mix(Rgb a, Rgb b, float t);

// A coverage or intensity field over the texture's texels.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> value;
    Mask() = default;
    Mask(int w, int h) : width(w), height(h), value(static_cast<size_t>(w) * h, 0.0f) {}
    float& at(int x, int y) { return value[static_cast<size_t>(y) * width + x]; }
    float at(int x, int y) const { return value[static_cast<size_t>(y) * width + x]; }
};

struct Canvas {
    int width;
    int height;
    std::vector<float> rgba; // linear intensity, 0..1 and above for glows

    Canvas(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0.0f) {}
    float ScreenX(int x) const { return (x + 0.5f) * kScreenWidth / width; }
    float ScreenY(int y) const { return (y + 0.5f) * kScreenHeight / height; }
    // Screen pixels covered by one texel, horizontally.
    float TexelScreenSize() const { return kScreenWidth / width; }
    float* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

    Mask NewMask() const { return Mask(width, height); }
    // Adds colour x mask (light on black, as the screen blend shows it).
    void Add(const Mask& mask, Rgb colour, float gain = 1.0f);
    // Paints colour over what is there, with the mask as coverage; alpha too.
    void Over(const Mask& mask, Rgb colour, float opacity = 1.0f);
    // The same with a colour that varies over the screen.
    template <class F>
    void OverShaded(const Mask& mask, F colourAt);
    // Fills every texel from a function of its screen position.
    template <class F>
    void Shade(F colourAt);
    void SetOpaque();
    Picture ToPicture() const;
};

template <class F>
void Canvas::Shade(F colourAt)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(ScreenX(x), ScreenY(y));
            float* p = at(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1.0f;
        }
}

template <class F>
void Canvas::OverShaded(const Mask& mask, F colourAt)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float m = mask.at(x, y);
            if (m <= 0.0f) continue;
            const Rgb c = colourAt(ScreenX(x), ScreenY(y));
            float* p = at(x, y);
            p[0] += (c.r - p[0]) * m;
            p[1] += (c.g - p[1]) * m;
            p[2] += (c.b - p[2]) * m;
            p[3] += (1.0f - p[3]) * m;
        }
}

// Builds a mask from a signed distance in screen pixels (negative inside),
// antialiased over one texel.
template <class F>
Mask ShapeMask(const Canvas& canvas, F distance)
{
    Mask mask = canvas.NewMask();
    const float edge = canvas.TexelScreenSize();
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float d = distance(canvas.ScreenX(x), canvas.ScreenY(y));
            const float c = 0.5f - d / edge;
            mask.at(x, y) = c < 0 ? 0 : c > 1 ? 1 : c;
        }
    return mask;
}

// Soft blur of about `radius` screen pixels (three box passes), wrapping
// vertically when `wrapY` so that tiling pictures stay seamless.
Mask Blur(const Mask& mask, float radius, bool wrapY = false);
Mask Max(const Mask& a, const Mask& b);
void Scale(Mask& mask, float k);

// Signed distances in screen pixels.
float CircleDistance(float x, float y, float cx, float cy, float radius);
float RingDistance(float x, float y, float cx, float cy, float radius, float halfWidth);
float BoxDistance(float x, float y, float cx, float cy, float halfW, float halfH);
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by, float halfWidth);
float RegularPolygonDistance(float x, float y, float cx, float cy, float radius, int sides, float rotation);

// Deterministic hash noise in 0..1 and smooth value noise that repeats every
// periodX by periodY lattice cells.
float Hash01(uint32_t a, uint32_t b, uint32_t seed);
float ValueNoise(float x, float y, int periodX, int periodY, uint32_t seed);
float Fractal(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);
float Smoothstep(float edge0, float edge1, float x);
