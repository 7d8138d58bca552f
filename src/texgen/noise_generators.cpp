/*
 * Generators that fill one channel of a layer, or a whole layer, with lattice noise, cells, plasma
 * waves, a radial spot, a two-colour bitmap or black. Noise and cell positions come from
 * NoiseHash, whose output depends on the thread's noiseSeed, so each of these generators sets the
 * seed before hashing and a given seed reproduces its texture. Lattice noise puts hashed values at
 * the corners of a step-sized grid, interpolates along the lattice rows and then down every
 * column. FractalNoise adds eight cosine octaves in 16.16 fixed point, using the two scratch
 * buffers.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/same_math.h"
#include "texgen/machine_state.h"
#include "texgen/texture_operations.h"

namespace {

// 2 pi rounded to single precision, over 256.
constexpr double WavePerPixel = 0.02454369328916073;
// Pi rounded to single precision.
constexpr double PiSingle = 3.1415927410125732;

// Lattice step masks assume a power of two; other steps still stay inside
// the layer because every index is reduced modulo the layer's size.
inline int Wrap(int v)
{
    return v & (LayerSize - 1);
}

}

int32_t NoiseHash(int32_t n)
{
    const uint32_t u = uint32_t(n);
    const uint32_t x = (u << 13) ^ u;
    // The arithmetic is unsigned, so it wraps. The signed division afterwards can give either
    // sign, and callers mask or wrap the result.
    const uint32_t r = (x * x * 15731u + 789221u) * (noiseSeed + x) + 1376312589u;
    return int32_t(r) / 12359;
}

double CubicInterpolate(double a, double b, double c, double d, double t)
{
    // t = 0 returns b and t = 1 returns c (b + (c - a) + (a - b)); a and d shape the curve between
    // them.
    const double p = (d - c) - (a - b);
    const double q = (a - b) - p;
    const double r = c - a;
    return b + r * t + q * t * t + p * t * t * t;
}

void CubicNoiseOctave(float* buffer, int step, float amplitude)
{
    std::fill(buffer, buffer + LayerPixels, 0.0f);
    // scale maps the hash's low byte 0..255 to 0..amplitude * 255/256.
    const float scale = float(amplitude * 0.00390625);
    int index = 0;
    // Lattice values are numbered in row-major order of the grid, so a given seed and step always
    // give the same lattice.
    for (int y = 0; y < LayerSize; y += step)
        for (int x = 0; x < LayerSize; x += step)
            buffer[y * LayerSize + x] = float((NoiseHash(index++) & 255) * double(scale));

    // With a power-of-two step, x & baseMask is the lattice point at or left of x and x &
    // fractionMask the offset from it. For example, step 32 and x 70 give base 64 and t 6/32.
    const int baseMask = LayerSize - step;
    const int fractionMask = step - 1;
    for (int y = 0; y < LayerSize; y += step) {
        float* row = buffer + y * LayerSize;
        // Reads touch only lattice points, and t = 0 rewrites each lattice point to itself, so
        // filling the row in place never reads an interpolated value.
        for (int x = 1; x < LayerSize; ++x) {
            const int base = x & baseMask;
            const double t = double(x & fractionMask) / step;
            row[x] = float(CubicInterpolate(row[Wrap(base - step)], row[Wrap(base)], row[Wrap(base + step)],
                                            row[Wrap(base + 2 * step)], t));
        }
    }
    // Every pixel of each lattice row is now filled, so each row y interpolates from four whole
    // lattice rows; row 0 is a lattice row and is skipped.
    for (int y = 1; y < LayerSize; ++y) {
        const int base = y & baseMask;
        const double t = double(y & fractionMask) / step;
        const float* r0 = buffer + Wrap(base - step) * LayerSize;
        const float* r1 = buffer + Wrap(base) * LayerSize;
        const float* r2 = buffer + Wrap(base + step) * LayerSize;
        const float* r3 = buffer + Wrap(base + 2 * step) * LayerSize;
        float* row = buffer + y * LayerSize;
        for (int x = 0; x < LayerSize; ++x) row[x] = float(CubicInterpolate(r0[x], r1[x], r2[x], r3[x], t));
    }
}

void CosineNoiseOctave(int32_t* buffer, int step, float amplitude)
{
    std::fill(buffer, buffer + LayerPixels, 0);
    const float scale = float(amplitude * 0.00390625);
    // Lattice values are scaled by 65536 so that the >> 8 interpolation keeps fraction bits.
    int index = 0;
    for (int y = 0; y < LayerSize; y += step)
        for (int x = 0; x < LayerSize; x += step)
            buffer[y * LayerSize + x] = int32_t((NoiseHash(index++) & 255) * double(scale)) * 65536;

    int32_t cosineWeights[256];
    // Weights ease from 0 at j = 0 towards 256 at j = step along half a cosine; step 4 and j 2
    // give 128.
    for (int j = 0; j < step; ++j) cosineWeights[j] = int32_t((1.0 - SameCos(j * PiSingle / step)) * 0.5 * 256);

    const int baseMask = LayerSize - step;
    const int fractionMask = step - 1;
    for (int y = 0; y < LayerSize; y += step) {
        int32_t* row = buffer + y * LayerSize;
        // This pass reads only the two lattice points around x. At a lattice point the weight is
        // 0, so those points never change and the pass can start at x = 0.
        for (int x = 0; x < LayerSize; ++x) {
            const int base = x & baseMask;
            const int32_t u = row[base];
            const int32_t w = row[Wrap(base + step)];
            row[x] = u + (((w - u) * cosineWeights[x & fractionMask]) >> 8);
        }
    }
    for (int y = 1; y < LayerSize; ++y) {
        const int base = y & baseMask;
        const int32_t weight = cosineWeights[y & fractionMask];
        const int32_t* upper = buffer + base * LayerSize;
        const int32_t* lower = buffer + Wrap(base + step) * LayerSize;
        int32_t* row = buffer + y * LayerSize;
        for (int x = 0; x < LayerSize; ++x) row[x] = upper[x] + (((lower[x] - upper[x]) * weight) >> 8);
    }
}

void CubicNoise(int layer, int channel, int step, uint32_t seed)
{
    if (step == 0) return;
    noiseSeed = seed;
    // A buffer of the run, not of the call: allocating it per call costs page faults each time.
    float* buffer = NoiseBuffer();
    // Amplitude 255 puts lattice values in 0..254. The cubic can overshoot between them, hence the
    // clamp below.
    CubicNoiseOctave(buffer, step, 255.0f);
    uint32_t* target = Layer(layer);
    for (int i = 0; i < LayerPixels; ++i) {
        const int v = std::clamp(int(buffer[i]), 0, 255);
        target[i] = SetChannel(target[i], channel, uint32_t(v));
    }
}

void FractalNoise(int layer, int channel, uint32_t seed)
{
    noiseSeed = seed;
    // The scratch buffers are used as int32 arrays; both hold 65536 four-byte elements.
    int32_t* sum = reinterpret_cast<int32_t*>(ScratchA());
    int32_t* octave = reinterpret_cast<int32_t*>(ScratchB());
    // Amplitudes halve from 128 as the step halves from 128 to 1. The octave maxima add up to 247
    // (127 + 63 + 31 + 15 + 7 + 3 + 1 + 0), so sum >> 16 fits a channel.
    CosineNoiseOctave(sum, 128, 128.0f);
    float amplitude = 128.0f;
    for (int step = 64; step > 0; step /= 2) {
        amplitude = float(amplitude * 0.5);
        CosineNoiseOctave(octave, step, amplitude);
        for (int i = 0; i < LayerPixels; ++i) sum[i] += octave[i];
    }
    uint32_t* target = Layer(layer);
    for (int i = 0; i < LayerPixels; ++i) target[i] = SetChannel(target[i], channel, uint32_t(sum[i] >> 16));
}

void Cells(int layer, int channel, int count, int scale, uint32_t seed)
{
    // The distance table depends only on |dy - 128| and |dx - 128|: compute
    // one quadrant (offsets 0..128) and mirror it.
    const float k = float(scale * 0.0390625);
    uint8_t quadrant[129][129];
    for (int a = 0; a <= 128; ++a)
        for (int b = 0; b <= 128; ++b) quadrant[a][b] = uint8_t(std::min(255.0, std::sqrt(double(a * a + b * b)) * k));
    std::vector<uint8_t> distance(LayerPixels);
    for (int dy = 0; dy < LayerSize; ++dy)
        for (int dx = 0; dx < LayerSize; ++dx)
            distance[dy * LayerSize + dx] = quadrant[std::abs(dy - 128)][std::abs(dx - 128)];

    // Each cell lowers the wrapped square around it; a row of the square is
    // at most two runs of the layer row, so the minimum runs over plain arrays.
    noiseSeed = seed;
    // Starting at 255 means each cell can only lower a pixel, so the result is the table distance
    // to the nearest cell. Count 0 leaves 255 everywhere.
    std::vector<uint8_t> nearest(LayerPixels, 255);
    for (int m = 0; m < count; ++m) {
        // Cell m uses hashes 2m and 2m + 1 as its column and row; negative hashes wrap into the
        // layer as well.
        const int cx = Wrap(NoiseHash(2 * m));
        const int cy = Wrap(NoiseHash(2 * m + 1));
        const int firstColumn = Wrap(cx - 128);
        // The square starts at column cx - 128, wrapped. Its first firstRun columns run to the
        // row's end and the rest continue from column 0; for example, cx 40 gives firstColumn 168
        // and firstRun 88.
        const int firstRun = LayerSize - firstColumn;
        for (int dy = 0; dy < LayerSize; ++dy) {
            uint8_t* row = nearest.data() + Wrap(cy - 128 + dy) * LayerSize;
            const uint8_t* d = distance.data() + dy * LayerSize;
            for (int dx = 0; dx < firstRun; ++dx) row[firstColumn + dx] = std::min(row[firstColumn + dx], d[dx]);
            for (int dx = firstRun; dx < LayerSize; ++dx) row[dx - firstRun] = std::min(row[dx - firstRun], d[dx]);
        }
    }
    uint32_t* target = Layer(layer);
    const int shift = (2 - channel) * 8;
    const uint32_t keep = 0x00FFFFFFu & ~(255u << shift);
    // The channel is written directly, keeping the other two and clearing the top byte.
    for (int i = 0; i < LayerPixels; ++i) target[i] = (target[i] & keep) | (uint32_t(nearest[i]) << shift);
}

void Plasma(int layer, int channel, int columnFrequency, int rowFrequency, int columnPhase, int rowPhase)
{
    double columnWave[LayerSize], rowWave[LayerSize];
    for (int i = 0; i < LayerSize; ++i) {
        // Frequency counts whole waves per 256 pixels and phase is in pixels, so columnFrequency 2
        // gives two waves across the layer.
        columnWave[i] = SameSin(WavePerPixel * columnFrequency * (i + columnPhase));
        rowWave[i] = SameSin(WavePerPixel * rowFrequency * (i + rowPhase));
    }
    uint32_t* target = Layer(layer);
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) {
            // Two sines in -1..1 give 127 ± 126, so v is 1..253.
            const double v = 127 + 63 * (columnWave[x] + rowWave[y]);
            uint32_t& pixel = target[y * LayerSize + x];
            pixel = SetChannel(pixel, channel, uint32_t(int(v)));
        }
}

void RadialSpot(int layer, int mode, int channel, int size)
{
    double d;
    // Mode 0 writes a grey spot to all three channels, falling by 2 per pixel to 0 at radius
    // 127.5. Mode 1 writes one channel; size 0 reaches 0 near radius 159, and larger sizes shrink
    // the spot. Any other mode does nothing.
    if (mode == 0)
        d = 1.0;
    else if (mode == 1)
        d = size * 0.00390625 + 0.8;
    else
        return;
    uint32_t* target = Layer(layer);
    for (int y = 0; y < LayerSize; ++y)
        for (int x = 0; x < LayerSize; ++x) {
            const double r = std::sqrt(double((y - 128) * (y - 128) + (x - 128) * (x - 128)));
            const uint32_t v = uint32_t(std::clamp(int(255 - 2 * d * r), 0, 255));
            uint32_t& pixel = target[y * LayerSize + x];
            pixel = mode == 0 ? PackRgb(v, v, v) : SetChannel(pixel, channel, v);
        }
}

void Bitmap(int layer, uint32_t colour0, uint32_t colour1, const uint8_t* data)
{
    uint32_t* target = Layer(layer);
    // One bit per pixel, least significant bit first within each byte, so data holds 8192 bytes; a
    // set bit picks colour1.
    for (int i = 0; i < LayerPixels; ++i) target[i] = (data[i >> 3] >> (i & 7)) & 1 ? colour1 : colour0;
}

void Clear(int layer)
{
    uint32_t* target = Layer(layer);
    std::fill(target, target + LayerPixels, 0u);
}
