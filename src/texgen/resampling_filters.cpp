/*
 * Filters that move or mix a layer's pixels: sine warps, scrolls, a twirl, map-driven
 * displacement, an offset difference, blurs and an emboss, all wrapping at the edges. Each pass
 * writes its whole output to scratch A while reading the unchanged layer, then copies scratch A
 * back. No pixel therefore reads a value its own pass has already changed. Sub-pixel resamplers go
 * through Resample, which picks the fixed-point or the floating-point bilinear sampler from
 * fastSampling.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/same_math.h"
#include "texgen/bilinear_sampler.h"
#include "texgen/machine_state.h"
#include "texgen/texture_operations.h"

namespace {

// 2 pi rounded to single precision, over 256.
constexpr double WavePerPixel = 0.02454369328916073;
// 256 / (2 pi): radians to 256ths of a turn.
constexpr double TurnsPerRadian = 40.74366429772945;
// Pi / 256 rounded to single precision.
constexpr double PiOver256Single = 0.012271846644580364;

inline int Wrap(int v)
{
    return v & (LayerSize - 1);
}

// Red, green and blue in 16-bit lanes, so sums of a few pixels keep their channels apart.
inline uint64_t SpreadChannels(uint32_t p)
{
    // Channels land at bits 32, 16 and 0, so sums of up to 257 pixels (257 * 255 = 65535) stay in
    // their lanes.
    return (uint64_t(p & 0xFF0000u) << 16) | (uint64_t(p & 0xFF00u) << 8) | (p & 0xFFu);
}

void CopyScratchTo(int layer)
{
    std::memcpy(Layer(layer), ScratchA(), LayerPixels * sizeof(uint32_t));
}

// Samples L at position(x, y) for every pixel into scratchA, then copies back.
template <typename Sampler, typename Position>
void ResampleWith(int layer, Position position)
{
    const uint32_t* source = Layer(layer);
    uint32_t* out = ScratchA();
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) {
            float sx, sy;
            position(x, y, sx, sy);
            out[y * LayerSize + x] = Sampler::Sample(source, sx, sy);
        }
    CopyScratchTo(layer);
}

template <typename Position>
void Resample(int layer, Position position)
{
    // fastSampling is read once per call, so one sampler serves the whole layer.
    if (fastSampling)
        ResampleWith<FastSampler>(layer, position);
    else
        ResampleWith<ExactSampler>(layer, position);
}

}

uint32_t SampleExact(const uint32_t* layer, float x, float y)
{
    return ExactSampler::Sample(layer, x, y);
}

uint32_t SampleFast(const uint32_t* layer, float x, float y)
{
    return FastSampler::Sample(layer, x, y);
}

uint32_t SampleBilinear(const uint32_t* layer, float x, float y)
{
    return fastSampling ? SampleFast(layer, x, y) : SampleExact(layer, x, y);
}

void SineWarp(int layer, int p2, int p3, int p4, int p5, int p6, int p7)
{
    float columnWave[LayerSize], rowWave[LayerSize];
    // The horizontal shift depends on the row and uses p2, p4 and p6; the vertical shift depends
    // on the column and uses p3, p5 and p7. Frequencies count waves per 256 pixels, while
    // amplitudes and phases are in pixels.
    for (int x = 0; x < LayerSize; ++x) columnWave[x] = float(p5 * SameCos(WavePerPixel * p3 * (x + p7)));
    for (int y = 0; y < LayerSize; ++y) rowWave[y] = float(p4 * SameSin(WavePerPixel * p2 * (y + p6)));
    Resample(layer, [&](int x, int y, float& sx, float& sy) {
        sx = float(x + double(rowWave[y]));
        sy = float(y + double(columnWave[x]));
    });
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
    // The cosine is even, so sign alone sets the turning direction from p2 above or below 127.5.
    const double sign = c > 0 ? -1.0 : 1.0;
    Resample(layer, [&](int x, int y, float& sx, float& sy) {
        const double dx = x - 127.5, dy = y - 127.5;
        const float h = float(std::sqrt(dx * dx + dy * dy));
        // The angle is measured from the y axis to match sx = sin and sy = cos. With t = 0 a pixel
        // maps to itself shifted half a pixel, because the angle is taken about 127.5 and the
        // result placed about 128.
        const double theta = std::atan2(dx, dy) * TurnsPerRadian;
        // t is in 256ths of a turn. At the rim (h = 128) it is 256, a whole turn, so the twirl
        // meets the unmoved outside without a seam; beyond the rim it is 0.
        const double t = 128 - h < 0 ? 0.0 : 128 + 128 * SameCos((128 - h) * c * PiOver256Single);
        const double a = (theta + sign * t) * WavePerPixel;
        sx = float(128 + h * SameSin(a));
        sy = float(128 + h * SameCos(a));
    });
}

// The maps are read before any pixel of L changes: the output goes to scratchA.
void Displace(int layer, int mapX, int channelX, int amountX, int mapY, int channelY, int amountY)
{
    // Amount is in 256ths of a pixel per map step, so amount 256 shifts by the map value in whole
    // pixels, up to 255.
    const float ax = float(amountX * 0.00390625);
    const float ay = float(amountY * 0.00390625);
    const uint32_t* xMap = Layer(mapX);
    const uint32_t* yMap = Layer(mapY);
    const int shiftX = (2 - channelX) * 8, shiftY = (2 - channelY) * 8;
    // Only 256 map values exist: precompute their displacements.
    double offsetX[256], offsetY[256];
    for (int v = 0; v < 256; ++v) {
        offsetX[v] = v * double(ax);
        offsetY[v] = v * double(ay);
    }
    Resample(layer, [&](int x, int y, float& sx, float& sy) {
        const int i = y * LayerSize + x;
        sx = float(x + offsetX[(xMap[i] >> shiftX) & 255]);
        sy = float(y + offsetY[(yMap[i] >> shiftY) & 255]);
    });
}

void OffsetDifference(int layer, int offset)
{
    // Each unit of offset moves 257 pixels, one row and one column, wrapping over the layer as one
    // array; each channel keeps a - b only where it is positive.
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
    // Zero or fewer passes leave the layer alone; each pass reads the previous pass's result.
    for (int pass = 0; pass < passes; ++pass) {
        uint32_t* source = Layer(layer);
        uint32_t* out = ScratchA();
        for (int y = 0; y < LayerSize; ++y) {
            const uint32_t* up = source + Wrap(y - 1) * LayerSize;
            const uint32_t* centre = source + y * LayerSize;
            const uint32_t* down = source + Wrap(y + 1) * LayerSize;
            for (int x = 0; x < LayerSize; ++x) {
                const uint64_t sum = 4 * SpreadChannels(centre[x]) + SpreadChannels(up[x]) + SpreadChannels(down[x]) +
                                     SpreadChannels(centre[Wrap(x - 1)]) + SpreadChannels(centre[Wrap(x + 1)]);
                // The weights (4 for the centre, 1 for each neighbour) sum to 8, so reading bits
                // 35, 19 and 3 divides each lane by 8, truncated.
                out[y * LayerSize + x] =
                    uint32_t(((sum >> 35) & 255) << 16 | ((sum >> 19) & 255) << 8 | ((sum >> 3) & 255));
            }
        }
        CopyScratchTo(layer);
    }
}

void DirectionalBlur(int layer, int mapLayer, int mapChannel, int samples)
{
    // The direction depends only on the 8-bit map value.
    float sines[256], cosines[256];
    for (int v = 0; v < 256; ++v) {
        // Map value v picks an angle of v/256 turns; samples run along it 2 pixels apart, starting
        // at the pixel itself.
        sines[v] = float(SameSin(v * WavePerPixel));
        cosines[v] = float(SameCos(v * WavePerPixel));
    }
    const uint32_t* source = Layer(layer);
    const uint32_t* map = Layer(mapLayer);
    const int mapShift = (2 - mapChannel) * 8;
    uint32_t* out = ScratchA();
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) {
            const int i = y * LayerSize + x;
            const int v = (map[i] >> mapShift) & 255;
            const double s = sines[v], c = cosines[v];
            uint32_t redBlue = 0, green = 0;
            for (int k = 0; k < samples; ++k) {
                const int d = 2 * k;
                const int row = Wrap(int(y + d * c));
                const int column = Wrap(int(x + d * s));
                const uint32_t p = source[row * LayerSize + column];
                // Red and blue accumulate in separate lanes of one word and green in another, so
                // two adds cover three channels.
                redBlue += p & 0xFF00FFu;
                green += p & 0xFF00u;
            }
            // Sums of at most 255 samples of 255 fit below the next lane.
            out[i] = samples == 0
                         ? 0u
                         : PackRgb((redBlue >> 16) / samples, (green >> 8) / samples, (redBlue & 0xFFFFu) / samples);
        }
    CopyScratchTo(layer);
    // Two SoftBlur passes follow every directional blur, including samples 0, which leaves black.
    SoftBlur(layer, 2);
}

void Emboss(int layer)
{
    // Lane value t = 765 + (right column sum) - (left column sum), 0..1530;
    // the result is 128 + t - 765, clamped.
    constexpr int Bias = 765;
    uint8_t clampTable[2 * Bias + 1];
    for (int t = 0; t <= 2 * Bias; ++t) clampTable[t] = uint8_t(std::clamp(128 + t - Bias, 0, 255));
    // The bias added in every lane keeps each difference non-negative, so no lane borrows from its
    // neighbour.
    constexpr uint64_t BiasLanes = (uint64_t(Bias) << 32) | (uint64_t(Bias) << 16) | uint64_t(Bias);

    const uint32_t* source = Layer(layer);
    uint32_t* out = ScratchA();
    // These are vertical three-pixel sums for the current row, so the horizontal difference reads
    // each sum directly.
    uint64_t columnSums[LayerSize];
    for (int y = 0; y < LayerSize; ++y) {
        const uint32_t* up = source + Wrap(y - 1) * LayerSize;
        const uint32_t* centre = source + y * LayerSize;
        const uint32_t* down = source + Wrap(y + 1) * LayerSize;
        for (int x = 0; x < LayerSize; ++x)
            columnSums[x] = SpreadChannels(up[x]) + SpreadChannels(centre[x]) + SpreadChannels(down[x]);
        for (int x = 0; x < LayerSize; ++x) {
            // A flat region gives t = 765 in each lane and comes out 128 grey. A white right
            // column against a black left one gives 1530, clamped to 255.
            const uint64_t t = columnSums[Wrap(x + 1)] + BiasLanes - columnSums[Wrap(x - 1)];
            out[y * LayerSize + x] =
                PackRgb(clampTable[(t >> 32) & 0xFFFF], clampTable[(t >> 16) & 0xFFFF], clampTable[t & 0xFFFF]);
        }
    }
    CopyScratchTo(layer);
}
