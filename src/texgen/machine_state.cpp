#include "texgen/machine_state.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/memory_pages.h"

uint8_t ShadeTable[256][256];
thread_local uint32_t noiseSeed = 0;

namespace {

constexpr int BufferCount = LayerCount + 3; // layers, two scratch buffers, noise
constexpr size_t BufferBytes = size_t(LayerPixels) * 4;
static_assert(sizeof(uint32_t) == 4 && sizeof(float) == 4, "every buffer holds 4-byte elements");

// Where each buffer starts: layers 0..3, scratch A, scratch B, noise.
// Each thread that runs programs has its own buffers.
thread_local void* buffers[BufferCount] = {};
thread_local bool buffersReady = false;

// One block of memory for all seven buffers, advised for huge pages: touching
// 1.75 MB page by page costs ~5 ms of page faults on some machines, one huge
// page ~0.1 ms. A guard page sits before, between and after the buffers, off
// limits to AddressSanitizer, so that a run past one buffer's end is caught
// rather than landing in the next. Where the system gives no such block,
// each buffer is a vector of its own.
constexpr size_t HugePage = size_t(2) << 20;
constexpr size_t Guard = 4096;
constexpr size_t UsedBytes = Guard + BufferCount * (BufferBytes + Guard);
constexpr size_t ArenaBytes = (UsedBytes + HugePage - 1) / HugePage * HugePage;
thread_local PageBlock arena;
thread_local std::vector<uint32_t> storage[BufferCount];

void AllocateBuffers()
{
    if (MapPageBlock(ArenaBytes, HugePage, &arena)) {
        MarkOffLimits(arena.start, ArenaBytes, true);
        for (int i = 0; i < BufferCount; ++i) {
            char* start = arena.start + Guard + size_t(i) * (BufferBytes + Guard);
            MarkOffLimits(start, BufferBytes, false);
            buffers[i] = start;
        }
        return;
    }
    for (int i = 0; i < BufferCount; ++i) {
        storage[i].assign(LayerPixels, 0u);
        buffers[i] = storage[i].data();
    }
}

void ReleaseBuffers()
{
    if (arena.mapping) {
        MarkOffLimits(arena.start, ArenaBytes, false);
        UnmapPageBlock(&arena);
    }
    for (auto& buffer : storage) std::vector<uint32_t>().swap(buffer);
}

std::once_flag shadeTableBuilt;

void BuildShadeTable()
{
    const double k = 0.007874015748031496;
    for (int r = 0; r < 128; ++r)
        for (int j = 0; j < 256; ++j) ShadeTable[r][j] = uint8_t(r * j / 127);
    for (int r = 128; r < 256; ++r) {
        const int c = r - 128;
        for (int j = 0; j < 256; ++j) ShadeTable[r][j] = uint8_t(255.0 - (1.0 - c * k) * (255 - j));
    }
}

}

void InitGenerator()
{
    std::call_once(shadeTableBuilt, BuildShadeTable);
    if (buffersReady) {
        // Fresh memory is zero; buffers kept from a run are cleared to match.
        for (void* buffer : buffers) std::memset(buffer, 0, BufferBytes);
        return;
    }
    AllocateBuffers();
    buffersReady = true;
}

void FreeWorkBuffers()
{
    ReleaseBuffers();
    for (void*& buffer : buffers) buffer = nullptr;
    buffersReady = false;
}

bool WorkBuffersReady()
{
    return buffersReady;
}

uint32_t* Layer(int n)
{
    return static_cast<uint32_t*>(buffers[n]);
}
uint32_t* ScratchA()
{
    return static_cast<uint32_t*>(buffers[LayerCount]);
}
uint32_t* ScratchB()
{
    return static_cast<uint32_t*>(buffers[LayerCount + 1]);
}
float* NoiseBuffer()
{
    return static_cast<float*>(buffers[LayerCount + 2]);
}

void WriteChannelPlane(uint32_t* layer, int channel, const uint32_t* values)
{
    const int shift = (2 - channel) * 8;
    const uint32_t keep = 0x00FFFFFFu & ~(255u << shift);
    for (int i = 0; i < LayerPixels; ++i) layer[i] = (layer[i] & keep) | ((values[i] & 255u) << shift);
}
