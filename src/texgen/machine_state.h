#pragma once
// Working state of the texture machine, shared by the interpreter and its
// operations: the four layers, the two scratch buffers, the shade table and
// the noise seed. Pixels are 0x00RRGGBB; channel 0 is red, 1 green, 2 blue.
#include <cstdint>

#include "texgen/texture_machine.h"

constexpr int LayerCount = 4;
constexpr int ChannelCount = 3;

// Entry [r][j] scales j toward 0 (r < 128) or toward 255 (r >= 128).
extern uint8_t ShadeTable[256][256];
// Per thread: threads run programs side by side.
extern thread_local uint32_t noiseSeed;

// Builds ShadeTable (once per process) and allocates the calling thread's
// work buffers.
void InitGenerator();
// Releases the layers and scratch buffers; ShadeTable stays.
void FreeWorkBuffers();
bool WorkBuffersReady();

// Valid only between InitGenerator and FreeWorkBuffers.
uint32_t* Layer(int n);
uint32_t* ScratchA();
uint32_t* ScratchB();
// 65536 floats for the cubic noise octave.
float* NoiseBuffer();

inline uint32_t GetChannel(uint32_t pixel, int channel)
{
    return (pixel >> ((2 - channel) * 8)) & 255u;
}

// Keeps the other two colour channels and clears the top byte.
inline uint32_t SetChannel(uint32_t pixel, int channel, uint32_t value)
{
    const int shift = (2 - channel) * 8;
    return (pixel & 0x00FFFFFFu & ~(255u << shift)) | ((value & 255u) << shift);
}

inline uint32_t PackRgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red << 16) | (green << 8) | blue;
}

// Seeds come as four parameter bytes, the first most significant.
inline uint32_t SeedFromBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | uint32_t(b3);
}

// Writes value (0-255) into one channel of every pixel of a layer.
void WriteChannelPlane(uint32_t* layer, int channel, const uint32_t* values);
