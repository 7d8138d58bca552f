#include <algorithm>
#include <cmath>
#include <cstring>

#include "texgen/machine_state.h"
#include "texgen/texture_operations.h"

namespace {

// 2 pi rounded to single precision, over 256.
constexpr double WavePerPixel = 0.02454369328916073;
// 256 / (2 pi): radians to 256ths of a turn.
constexpr double TurnsPerRadian = 40.74366429772945;
// Pi / 256 rounded to single precision.
constexpr double PiOver256Single = 0.012271846644580364;

inline int Wrap(int v) { return v & 255; }

void CopyScratchTo(int layer)
{
    std::memcpy(Layer(layer), ScratchA(), LayerPixels * sizeof(uint32_t));
}

}

uint32_t SampleExact(const uint32_t* layer, float x, float y)
{
    double xd = x, yd = y;
    while (xd < 0) xd += 256;
    while (xd >= 256) xd -= 256;
    while (yd < 0) yd += 256;
    while (yd >= 256) yd -= 256;
    const int ix = int(std::floor(xd));
    const int iy = int(std::floor(yd));
    const double fx = float(xd) - ix;
    const double fy = float(yd) - iy;

    const uint32_t* row0 = layer + iy * LayerSize;
    const uint32_t* row1 = layer + Wrap(iy + 1) * LayerSize;
    const uint32_t p00 = row0[ix], p10 = row0[Wrap(ix + 1)];
    const uint32_t p01 = row1[ix], p11 = row1[Wrap(ix + 1)];
    uint32_t result = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int c00 = (p00 >> shift) & 255, c10 = (p10 >> shift) & 255;
        const int c01 = (p01 >> shift) & 255, c11 = (p11 >> shift) & 255;
        const double upper = c00 + (c10 - c00) * fx;
        const double lower = c01 + (c11 - c01) * fx;
        result |= uint32_t(int(upper + (lower - upper) * fy)) << shift;
    }
    return result;
}

uint32_t SampleFast(const uint32_t* layer, float x, float y)
{
    const int32_t fixedX = int32_t(std::nearbyint(x * 256.0f));
    const int32_t fixedY = int32_t(std::nearbyint(y * 256.0f));
    const int ix = (fixedX >> 8) & 255, fx = fixedX & 255;
    const int iy = (fixedY >> 8) & 255, fy = fixedY & 255;

    const uint32_t* row0 = layer + iy * LayerSize;
    const uint32_t* row1 = layer + Wrap(iy + 1) * LayerSize;
    const uint32_t p00 = row0[ix], p10 = row0[Wrap(ix + 1)];
    const uint32_t p01 = row1[ix], p11 = row1[Wrap(ix + 1)];
    uint32_t result = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const uint32_t c00 = (p00 >> shift) & 255, c10 = (p10 >> shift) & 255;
        const uint32_t c01 = (p01 >> shift) & 255, c11 = (p11 >> shift) & 255;
        const uint32_t value = (((c11 * fx) >> 8) * fy + ((c01 * (255 - fx)) >> 8) * fy +
                                ((c10 * fx) >> 8) * (255 - fy) + ((c00 * (255 - fx)) >> 8) * (255 - fy)) >> 8;
        result |= (value & 255) << shift;
    }
    return result;
}

uint32_t SampleBilinear(const uint32_t* layer, float x, float y)
{
    return fastSampling ? SampleFast(layer, x, y) : SampleExact(layer, x, y);
}

void SineWarp(int layer, int p2, int p3, int p4, int p5, int p6, int p7)
{
    float columnWave[LayerSize], rowWave[LayerSize];
    for (int x = 0; x < LayerSize; ++x) columnWave[x] = float(p5 * std::cos(WavePerPixel * p3 * (x + p7)));
    for (int y = 0; y < LayerSize; ++y) rowWave[y] = float(p4 * std::sin(WavePerPixel * p2 * (y + p6)));
    const uint32_t* source = Layer(layer);
    uint32_t* out = ScratchA();
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x)
            out[y * LayerSize + x] = SampleBilinear(source, float(x + double(rowWave[y])), float(y + double(columnWave[x])));
    CopyScratchTo(layer);
}

void Scroll(int layer, int columnOffset, int rowOffset)
{
    const uint32_t* source = Layer(layer);
    uint32_t* out = ScratchA();
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x)
            out[y * LayerSize + x] = source[Wrap(y + rowOffset) * LayerSize + Wrap(x + columnOffset)];
    CopyScratchTo(layer);
}

void Twirl(int layer, int p2)
{
    const float c = float((p2 - 127.5) * 0.03125);
    const double sign = c > 0 ? -1.0 : 1.0;
    const uint32_t* source = Layer(layer);
    uint32_t* out = ScratchA();
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) {
            const double dx = x - 127.5, dy = y - 127.5;
            const float h = float(std::sqrt(dx * dx + dy * dy));
            const double theta = std::atan2(dx, dy) * TurnsPerRadian;
            const double t = 128 - h < 0 ? 0.0 : 128 + 128 * std::cos((128 - h) * c * PiOver256Single);
            const double a = (theta + sign * t) * WavePerPixel;
            out[y * LayerSize + x] = SampleBilinear(source, float(128 + h * std::sin(a)), float(128 + h * std::cos(a)));
        }
    CopyScratchTo(layer);
}

void Displace(int layer, int mapX, int channelX, int amountX, int mapY, int channelY, int amountY)
{
    const float ax = float(amountX * 0.00390625);
    const float ay = float(amountY * 0.00390625);
    const uint32_t* source = Layer(layer);
    const uint32_t* xMap = Layer(mapX);
    const uint32_t* yMap = Layer(mapY);
    uint32_t* out = ScratchA();
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) {
            const int i = y * LayerSize + x;
            const double mx = GetChannel(xMap[i], channelX);
            const double my = GetChannel(yMap[i], channelY);
            out[i] = SampleBilinear(source, float(x + mx * ax), float(y + my * ay));
        }
    CopyScratchTo(layer);
}

void OffsetDifference(int layer, int offset)
{
    const int k = 257 * offset;
    const uint32_t* source = Layer(layer);
    uint32_t* out = ScratchA();
    for (int i = 0; i < LayerPixels; ++i) {
        const uint32_t a = source[(i + k) & (LayerPixels - 1)], b = source[i];
        uint32_t result = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
            result |= uint32_t(std::max(0, d)) << shift;
        }
        out[i] = result;
    }
    CopyScratchTo(layer);
}

void SoftBlur(int layer, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        const uint32_t* source = Layer(layer);
        uint32_t* out = ScratchA();
        for (int y = 0; y < LayerSize; ++y)
            for (int x = 0; x < LayerSize; ++x) {
                const uint32_t centre = source[y * LayerSize + x];
                const uint32_t up = source[Wrap(y - 1) * LayerSize + x];
                const uint32_t down = source[Wrap(y + 1) * LayerSize + x];
                const uint32_t left = source[y * LayerSize + Wrap(x - 1)];
                const uint32_t right = source[y * LayerSize + Wrap(x + 1)];
                uint32_t result = 0;
                for (int shift = 16; shift >= 0; shift -= 8) {
                    const uint32_t sum = 4 * ((centre >> shift) & 255) + ((up >> shift) & 255) + ((down >> shift) & 255) +
                                         ((left >> shift) & 255) + ((right >> shift) & 255);
                    result |= (sum >> 3) << shift;
                }
                out[y * LayerSize + x] = result;
            }
        CopyScratchTo(layer);
    }
}

void DirectionalBlur(int layer, int mapLayer, int mapChannel, int samples)
{
    const uint32_t* source = Layer(layer);
    const uint32_t* map = Layer(mapLayer);
    uint32_t* out = ScratchA();
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) {
            const int i = y * LayerSize + x;
            const double theta = GetChannel(map[i], mapChannel) * WavePerPixel;
            const float s = float(std::sin(theta));
            const float c = float(std::cos(theta));
            uint32_t red = 0, green = 0, blue = 0;
            for (int k = 0; k < samples; ++k) {
                const int d = 2 * k;
                const int row = Wrap(int(y + d * double(c)));
                const int column = Wrap(int(x + d * double(s)));
                const uint32_t p = source[row * LayerSize + column];
                red += (p >> 16) & 255;
                green += (p >> 8) & 255;
                blue += p & 255;
            }
            out[i] = samples == 0 ? 0u : PackRgb(red / samples, green / samples, blue / samples);
        }
    CopyScratchTo(layer);
    SoftBlur(layer, 2);
}

void Emboss(int layer)
{
    const uint32_t* source = Layer(layer);
    uint32_t* out = ScratchA();
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) {
            uint32_t result = 0;
            for (int shift = 16; shift >= 0; shift -= 8) {
                int v = 128;
                for (int dy = -1; dy <= 1; ++dy) {
                    const uint32_t* row = source + Wrap(y + dy) * LayerSize;
                    v += int((row[Wrap(x + 1)] >> shift) & 255) - int((row[Wrap(x - 1)] >> shift) & 255);
                }
                result |= uint32_t(std::clamp(v, 0, 255)) << shift;
            }
            out[y * LayerSize + x] = result;
        }
    CopyScratchTo(layer);
}
