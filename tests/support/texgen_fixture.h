#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "texgen/machine_state.h"
#include "texgen/texture_operations.h"

// Fresh work buffers for tests that call operations directly.
class TexgenTest : public ::testing::Test {
protected:
    void SetUp() override { InitGenerator(); }
    void TearDown() override { FreeWorkBuffers(); }

    static void Fill(int layer, uint32_t pixel) { std::fill(Layer(layer), Layer(layer) + LayerPixels, pixel); }
    static uint32_t& At(int layer, int row, int column) { return Layer(layer)[row * LayerSize + column]; }
    // A layer whose pixels all differ in every channel, for operations that move data.
    static void FillPattern(int layer)
    {
        for (int i = 0; i < LayerPixels; ++i)
            Layer(layer)[i] = PackRgb(uint32_t(i * 7) & 255, uint32_t(i >> 8) & 255, uint32_t(i * 13 + (i >> 8)) & 255);
    }
    static bool AllEqual(int layer, uint32_t pixel)
    {
        return std::all_of(Layer(layer), Layer(layer) + LayerPixels, [pixel](uint32_t p) { return p == pixel; });
    }
};

inline uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return PackRgb(red, green, blue);
}
