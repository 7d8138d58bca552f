#pragma once
// The two wrapped bilinear samplers, inline so that the distortion loops can
// keep them in registers. Positions are (column, row) in pixels.
#include <cmath>
#include <cstdint>

#include "texgen/texture_machine.h"

// The four pixels round (ix, iy), wrapping at the layer's edges: p00 at
// (ix, iy), p10 one to the right, p01 one down, p11 both.
struct Corners {
    uint32_t p00, p10, p01, p11;

    static Corners At(const uint32_t* layer, int ix, int iy)
    {
        const uint32_t* row0 = layer + iy * LayerSize;
        const uint32_t* row1 = layer + ((iy + 1) & (LayerSize - 1)) * LayerSize;
        const int ix1 = (ix + 1) & (LayerSize - 1);
        return {row0[ix], row0[ix1], row1[ix], row1[ix1]};
    }
};

struct ExactSampler {
    static uint32_t Sample(const uint32_t* layer, float x, float y)
    {
        double xd = x, yd = y;
        while (xd < 0) xd += LayerSize;
        while (xd >= LayerSize) xd -= LayerSize;
        while (yd < 0) yd += LayerSize;
        while (yd >= LayerSize) yd -= LayerSize;
        // Both are in [0, LayerSize): truncation is the floor.
        const int ix = int(xd);
        const int iy = int(yd);
        const double fx = float(xd) - ix;
        const double fy = float(yd) - iy;

        const Corners k = Corners::At(layer, ix, iy);
        const uint32_t p00 = k.p00, p10 = k.p10, p01 = k.p01, p11 = k.p11;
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
};

// Fixed point: weights sum to 255, so results run slightly dark.
struct FastSampler {
    static uint32_t Sample(const uint32_t* layer, float x, float y)
    {
        const int32_t fixedX = int32_t(std::nearbyint(x * 256.0f));
        const int32_t fixedY = int32_t(std::nearbyint(y * 256.0f));
        const int ix = (fixedX >> 8) & (LayerSize - 1), fx = fixedX & 255;
        const int iy = (fixedY >> 8) & (LayerSize - 1), fy = fixedY & 255;

        const Corners k = Corners::At(layer, ix, iy);
        const uint32_t p00 = k.p00, p10 = k.p10, p01 = k.p01, p11 = k.p11;
        uint32_t result = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const uint32_t c00 = (p00 >> shift) & 255, c10 = (p10 >> shift) & 255;
            const uint32_t c01 = (p01 >> shift) & 255, c11 = (p11 >> shift) & 255;
            const uint32_t value = (((c11 * fx) >> 8) * fy + ((c01 * (255 - fx)) >> 8) * fy +
                                    ((c10 * fx) >> 8) * (255 - fy) + ((c00 * (255 - fx)) >> 8) * (255 - fy)) >>
                                   8;
            result |= (value & 255) << shift;
        }
        return result;
    }
};
