#pragma once
// The texture machine: runs byte programs ("ATG", a count, 9-byte records)
// over four 256 x 256 layers and returns each program's layer 0.
#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzzer builds the machine with small layers (a power of two) so that
// every operation runs in a fraction of the time; the show uses 256.
#ifdef VEXILOR_TEXGEN_LAYER_SIZE
constexpr int LayerSize = VEXILOR_TEXGEN_LAYER_SIZE;
#else
constexpr int LayerSize = 256;
#endif
static_assert(LayerSize >= 2 && (LayerSize & (LayerSize - 1)) == 0, "layers wrap by masking");
constexpr int LayerPixels = LayerSize * LayerSize;

// A program and its length in bytes; the interpreter never reads past size.
struct TextureProgram {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

// Receives the share of all operations done so far, 0 < f <= 1.
using ProgressFunction = void (*)(float fraction);

// Run flags, cleared by the start-up loader before its only run.
extern bool cacheEnabled;
extern bool fastSampling;

// Runs every program of the list (ended by an entry with null bytes) and
// returns one buffer of 65536 pixels (0x00RRGGBB) per program, in list order.
std::vector<std::vector<uint32_t>> RunTexturePrograms(const TextureProgram* programs, ProgressFunction progress);

// Called from the progress function: every thread stops before its next
// record and RunTexturePrograms returns at once, with an empty buffer for
// every program that had not finished. The next run starts afresh.
void StopTexturePrograms();
