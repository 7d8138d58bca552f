/*
 * Implements compositing on Canvas and Mask, plus the distance, blur and noise helpers that
 * pictures are built from. Shapes become Masks through signed distances; Masks are then blurred,
 * combined by maximum or scaled. Canvas blends colour through a Mask either additively (Add) or by
 * coverage (Over, OverShaded). ToPicture converts the float buffer to 8-bit RGBA with dithering.
 * The noise is periodic on its lattice so that tiled pictures repeat without seams.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

Rgb operator*(Rgb c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}
Rgb operator+(Rgb a, Rgb b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb Mix(Rgb a, Rgb b, float t)
{
    return a * (1.0f - t) + b * t;
}

// Colour channels grow without limit, so overlapping glows can exceed 1 until ToPicture clamps
// them, while alpha saturates at 1; texels with zero or negative coverage are skipped.
void Canvas::Add(const Mask& mask, Rgb colour, float gain)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float m = mask.at(x, y) * gain;
            if (m <= 0.0f) continue;
            float* p = at(x, y);
            p[0] += colour.r * m;
            p[1] += colour.g * m;
            p[2] += colour.b * m;
            p[3] = std::min(1.0f, p[3] + m);
        }
}

void Canvas::Over(const Mask& mask, Rgb colour, float opacity)
{
    // Opacity is folded into a copy so the caller's mask is untouched; coverage 0.5 at opacity 0.4
    // moves a texel 0.2 of the way toward colour.
    Mask scaled = mask;
    Scale(scaled, opacity);
    OverShaded(scaled, [&](float, float) { return colour; });
}

void Canvas::SetOpaque()
{
    // Alpha is every fourth float, starting at index 3.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 1.0f;
}

Picture Canvas::ToPicture() const
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(rgba.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Hashed dither against banding in the gradients; black stays black.
            const float dither = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 77u);
            for (int c = 0; c < 4; ++c) {
                const size_t i = (static_cast<size_t>(y) * width + x) * 4 + c;
                const float v = std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f + dither;
                picture.rgba[i] = static_cast<uint8_t>(std::min(255.0f, std::floor(v)));
            }
        }
    return picture;
}

namespace {

// Box filter of width 2 * radius + 1 by running sum, so its cost does not depend on radius; with
// radius 2 each output is the mean of five samples. Samples beyond the ends are zero, or are taken
// from the other end when wrap is set. The result is swapped into line, so scratch must be at
// least as long as line and afterwards holds the old data.
void BoxPass(std::vector<float>& line, std::vector<float>& scratch, int radius, bool wrap)
{
    const int n = static_cast<int>(line.size());
    if (radius <= 0 || n == 0) return;
    auto sample = [&](int i) {
        if (wrap) return line[static_cast<size_t>(((i % n) + n) % n)];
        return i < 0 || i >= n ? 0.0f : line[static_cast<size_t>(i)];
    };
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) sum += sample(i);
    const float k = 1.0f / (2 * radius + 1);
    for (int i = 0; i < n; ++i) {
        scratch[static_cast<size_t>(i)] = sum * k;
        // Slides the window one step: adds the sample entering on the right and drops the one
        // leaving on the left.
        sum += sample(i + radius + 1) - sample(i - radius);
    }
    line.swap(scratch);
}

} // namespace

Mask Blur(const Mask& mask, float radius, bool wrapY)
{
    Mask out = mask;
    // The screen radius becomes texels and is divided by 1.7 across the three passes: radius 17 on
    // a 512-wide texture gives 17 * 512 / 640 / 1.7 = 8. A radius that rounds to 0 leaves that
    // direction unchanged.
    const int rx = static_cast<int>(std::lround(radius * out.width / kScreenWidth / 1.7f));
    const int ry = static_cast<int>(std::lround(radius * out.height / kScreenHeight / 1.7f));
    std::vector<float> line, scratch;
    line.resize(static_cast<size_t>(out.width));
    scratch.resize(line.size());
    for (int y = 0; y < out.height; ++y) {
        std::copy_n(&out.value[static_cast<size_t>(y) * out.width], out.width, line.begin());
        // Rows never wrap; only the vertical pass uses wrapY.
        for (int pass = 0; pass < 3; ++pass) BoxPass(line, scratch, rx, false);
        std::copy(line.begin(), line.end(), &out.value[static_cast<size_t>(y) * out.width]);
    }
    line.resize(static_cast<size_t>(out.height));
    scratch.resize(line.size());
    for (int x = 0; x < out.width; ++x) {
        // Columns are strided in the mask, so each is copied into line first.
        for (int y = 0; y < out.height; ++y) line[static_cast<size_t>(y)] = out.at(x, y);
        for (int pass = 0; pass < 3; ++pass) BoxPass(line, scratch, ry, wrapY);
        for (int y = 0; y < out.height; ++y) out.at(x, y) = line[static_cast<size_t>(y)];
    }
    return out;
}

Mask Max(const Mask& a, const Mask& b)
{
    Mask out = a;
    // Takes the per-texel union; b must be at least as large as a.
    for (size_t i = 0; i < out.value.size(); ++i) out.value[i] = std::max(a.value[i], b.value[i]);
    return out;
}

void Scale(Mask& mask, float k)
{
    for (float& v : mask.value) v *= k;
}

float CircleDistance(float x, float y, float cx, float cy, float radius)
{
    return std::hypot(x - cx, y - cy) - radius;
}

float RingDistance(float x, float y, float cx, float cy, float radius, float halfWidth)
{
    return std::fabs(std::hypot(x - cx, y - cy) - radius) - halfWidth;
}

float BoxDistance(float x, float y, float cx, float cy, float halfW, float halfH)
{
    const float dx = std::fabs(x - cx) - halfW, dy = std::fabs(y - cy) - halfH;
    // Outside the box this is the distance to its nearest point; inside it is the negated distance
    // to the nearest edge, taken from the larger of dx and dy.
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by, float halfWidth)
{
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // Projects the point onto the segment and clamps the projection to its ends; a zero-length
    // segment measures from a, which gives a disc.
    const float h = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * h, py - dy * h) - halfWidth;
}

float RegularPolygonDistance(float x, float y, float cx, float cy, float radius, int sides, float rotation)
{
    const float pi = 3.14159265f;
    const float angle = std::atan2(y - cy, x - cx) - rotation;
    const float sector = 2 * pi / sides;
    // Folds the angle into -sector/2..sector/2 around the nearest edge normal at rotation + k *
    // sector, so r * cos(local) is the distance along that normal.
    const float local = angle - sector * std::floor(angle / sector + 0.5f);
    const float r = std::hypot(x - cx, y - cy);
    // radius is the circumradius; subtracting the apothem puts the edges at 0, for example 7.07
    // for a square of radius 10.
    return r * std::cos(local) - radius * std::cos(pi / sides);
}

float Hash01(uint32_t a, uint32_t b, uint32_t seed)
{
    uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // The top 24 bits divided by 2^24 give a float in 0..1 that never reaches 1.
    return (h >> 8) * (1.0f / 16777216.0f);
}

float ValueNoise(float x, float y, int periodX, int periodY, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    auto cell = [&](int cx, int cy) {
        // Lattice coordinates wrap with a true modulo, negatives included: -1 with period 8
        // becomes 7, so the noise repeats every period.
        const int wx = ((cx % periodX) + periodX) % periodX, wy = ((cy % periodY) + periodY) % periodY;
        return Hash01(static_cast<uint32_t>(wx), static_cast<uint32_t>(wy), seed);
    };
    const float tx = x - fx, ty = y - fy;
    // Smoothstep weights keep the slope continuous across cell borders.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = cell(ix, iy) + (cell(ix + 1, iy) - cell(ix, iy)) * sx;
    const float bottom = cell(ix, iy + 1) + (cell(ix + 1, iy + 1) - cell(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

float Fractal(float x, float y, int periodX, int periodY, int octaves, uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, 101 apart from the last.
        sum += amplitude * ValueNoise(x, y, periodX, periodY, seed + static_cast<uint32_t>(o) * 101u);
        weight += amplitude;
        amplitude *= 0.5f;
        // Frequency and period double together, so the sum keeps the base period; with three
        // octaves the amplitudes 1, 0.5 and 0.25 are divided by 1.75 to stay within 0..1.
        x *= 2, y *= 2, periodX *= 2, periodY *= 2;
    }
    return sum / weight;
}

float Smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
